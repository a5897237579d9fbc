#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Shell/View.h"
#include "Services/StoreSearch.h"

#include <QList>
#include <optional>

class AlertPopup;
class BusyIndicator;
class NameBox;
class RowList;

// Looks hospitals up by name in the whole directory. Kept alive while it is in its stack. The
// search runs on a worker thread while the busy indicator turns; a tap meanwhile searches its
// own text next, and only the latest text's result is shown.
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
    ~SearchView() override;

    void searchKey();
    void list_clickHandler(int index);
    void ac1_selectHandler();
    void alertView(const QString& message);

    NameBox* ac1 = nullptr;
    RowList* list = nullptr;
    // The hospitals found by the last search, in name order.
    QList<HospitalEntry> found;

private:
    void showFound(const StoreSearch::Found& result);
    void searchFailed();
    // Shown now, or when the screen is on show again.
    void tell(const QString& message);

    AlertPopup* alert = nullptr;
    BusyIndicator* busyIndicator = nullptr;
    StoreSearch search;
    std::optional<QString> untold;
};
