#pragma once

#include "Platform/Shell/View.h"

class UserProfileView;

// The settings screen: its only content is the profile form.
class PrefView : public View
{
    Q_OBJECT
public:
    static QString titleText() { return tr("Settings"); }

    explicit PrefView(QWidget* parent = nullptr);

    void init();

    UserProfileView* userProfile = nullptr;

private:
    void selectFirstTab();
};
