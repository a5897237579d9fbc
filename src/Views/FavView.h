/*
 * Declares the favourites screen, which reads its hospitals once on construction and shows either
 * them or a hint.
 */
#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"

#include <QList>

class AlertPopup;
class QLabel;
class RowList;

// The favourites tab: every starred hospital, in the favourites table's key order.
class FavView : public View
{
    Q_OBJECT
public:
    static QString titleText() { return tr("Favourites"); }
    static QString emptyMessage()
    {
        return tr(
            "You have not added any favorites.To add a favorite hospital, select the star icon from the detail screen of a hospital.");
    }
    static QString readErrorMessage()
    {
        return tr("Your favourites could not be read. Please try again.");
    }

    static ViewFactory factory();

    explicit FavView(QWidget* parent = nullptr);

    // Run by the constructor, after the widgets and the alert it uses exist.
    void init();
    void list_clickHandler(int index);
    void alertView(const QString& message);

    // The rows fetch their hospital from here by index, so its size must keep matching the count
    // given to the list.
    QList<HospitalEntry> array;
    RowList* list = nullptr;
    QLabel* textArea = nullptr;
    DataBase dbObj;

private:
    // Shares the layout with the list; init() leaves at most one of the two visible.
    QWidget* emptyState = nullptr;
    AlertPopup* alert = nullptr;
};
