#pragma once

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStringList>

class QAbstractItemModel;
class QStringListModel;

// A one-line input with a drop-down of suggestions from a shared name list. Typing filters the
// list object itself (names beginning with the text, ignoring case) and sorts it, so every other
// holder of the list sees it filtered; the names filtered out are kept and come back as the text
// allows. A large list is filtered on a worker thread and shows the latest text's names once
// they come. One box at a time works on a given list.
class NameBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int maxRows = 6;
    // Height of a suggestion, in layout units.
    static constexpr int rowUnits = 48;

    explicit NameBox(QWidget* parent = nullptr);
    ~NameBox() override;

    void setDataList(QStringListModel* names);
    QStringListModel* dataList() const { return names; }

    // Enter with no suggestion highlighted takes the first one, or the one the text names: for
    // a box that only works with a whole name. Either way Enter then goes on to returnPressed.
    void setEnterPicksFirst(bool picks) { picksFirst = picks; }

    // Opens the drop-down on these names instead of the data list's, which stays as it is;
    // picking one raises offerPicked with its row.
    void offer(const QStringList& names);

    bool isDropDownOpen() const;
    // The drop-down, for a look at what it offers; it exists once the box has been typed in.
    QListView* dropDown() const { return popup; }

Q_SIGNALS:
    // A suggestion was tapped, or Enter picked it.
    void suggestionAccepted(const QString& name);
    // A name of the last offer was picked; the receiver may delete the box.
    void offerPicked(int row);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    // Filters for the current text, on a worker thread for a large list; edit tells whether the
    // user typed it (the drop-down opens or closes) or the list was refilled under it.
    void applyFilter(bool edit);
    void show(QStringList shown, const QString& text, bool edit);
    bool offThread() const;
    // Frees a large list on a worker thread.
    static void release(QStringList list);
    void forgetFilter();
    void takeNewNames();
    void makeDropDown();
    void openDropDown();
    void showDropDown(QAbstractItemModel* model);
    void pick(const QModelIndex& index);
    void closeDropDown();
    void placeDropDown();
    void accept(const QString& name);
    // The suggestion the text names, whatever its case, else the first one.
    QString pickFor(const QString& typed) const;
    void moveHighlight(int step);
    bool isInside(const QObject* object) const;

    QPointer<QStringListModel> names;
    QPointer<QListView> popup;
    QStringListModel* offered = nullptr;
    // Every name of the list, filtered or not, in the order the list was given.
    QStringList allNames;
    QString filterText;
    // allNames in plain order, made at the first edit; the last filter's names and its text.
    QStringList sortedNames;
    bool sortedReady = false;
    QStringList shownNames;
    QString shownText;
    // Counts the filters started, so that only the latest one's names are shown.
    int filtering = 0;
    bool writing = false;
    bool filtered = false; // this box has written the list

    bool picksFirst = false;
};
