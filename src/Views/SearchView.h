#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"

#include <QList>

class AlertPopup;
class NameBox;
class RowList;

// Looks hospitals up by name in the whole directory. Kept alive while it is in its stack.
class SearchView : public View
{
    Q_OBJECT
public:
    static QString noMatchMessage() { return tr("No match found"); }
    static QString readFailedMessage()
    {
        return tr("The hospital directory could not be searched. Please try again.");
    }

    explicit SearchView(QWidget* parent = nullptr);

    void searchKey();
    void list_clickHandler(int index);
    void ac1_selectHandler();
    void alertView(const QString& message);

    NameBox* ac1 = nullptr;
    RowList* list = nullptr;
    // The hospitals found by the last search, in name order.
    QList<HospitalEntry> found;

private:
    AlertPopup* alert = nullptr;
    DataBase dbObj;
};
