#pragma once

#include <QToolButton>

// A picture button for a screen's title bar: a full touch target, darkened while pressed.
class TitleButton : public QToolButton
{
    Q_OBJECT
public:
    // image: a resource path such as ":/Assets/search.png"; name: what a tap does, for the
    // tooltip and screen readers.
    TitleButton(const QString& image, const QString& name, QWidget* parent = nullptr);
};
