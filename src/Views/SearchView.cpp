/*
 * Searches the directory for the typed name and lists the hospitals found. searchKey shows the
 * busy indicator and starts the StoreSearch, which answers through showFound or searchFailed; both
 * hide the indicator again. The rows are read from found by index, so found and the list have to
 * change together. Messages go through tell, which holds one back while the screen is hidden until
 * viewActivated delivers it.
 */
#include "Views/SearchView.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TitleButton.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace {
const char* const searchTitle = QT_TRANSLATE_NOOP("SearchView", "SearchView");
const char* const searchButtonName = QT_TRANSLATE_NOOP("SearchView", "Search the whole directory");
const char* const placeholder = QT_TRANSLATE_NOOP("SearchView", "Hospital name, or part of it");
} // namespace

SearchView::SearchView(QWidget* parent)
    : View(parent)
{
    setTitle(tr(searchTitle));
    setKeepAlive(true);

    ac1 = new NameBox(this);
    ac1->setObjectName(QStringLiteral("ac1"));
    ac1->setMinimumWidth(Density::px(240));
    ac1->setMaximumWidth(Density::px(400));
    ac1->setDataList(ListView::storeNames);
    ac1->setPlaceholderText(tr(placeholder));
    connect(ac1, &QLineEdit::returnPressed, this, &SearchView::searchKey);
    setTitleContent({ac1});
    // Typing goes to the box as soon as the screen is up.
    connect(this, &View::viewActivated, ac1, qOverload<>(&QWidget::setFocus));
    connect(this, &View::viewActivated, this, [this] {
        // The exchange empties untold before the message is shown, so returning to the screen
        // again does not repeat it.
        if (untold)
            alertView(*std::exchange(untold, std::nullopt));
    });

    auto* searchButton
        = new TitleButton(QStringLiteral(":/Assets/search.png"), tr(searchButtonName), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(searchButton, &TitleButton::clicked, this, &SearchView::searchKey);
    setActionContent({searchButton});

    busyIndicator = new BusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator->hide();
    contentLayout()->addWidget(busyIndicator, 0, Qt::AlignHCenter);

    list = new RowList(this);
    list->setObjectName(QStringLiteral("resultList"));
    list->setRowFactory(&ListItem::newInstance);
    list->setRowHeight(Density::px(ListItem::rowHeightUnits));
    connect(list, &RowList::rowTapped, this, &SearchView::list_clickHandler);
    contentLayout()->addWidget(list, 1);

    alert = new AlertPopup(this);
    alert->reportUnopenedLinks();

    connect(&search, &StoreSearch::searched, this, &SearchView::showFound);
    connect(&search, &StoreSearch::failed, this, &SearchView::searchFailed);

    // Each time the application becomes active, the box is cleared for a new name; the results
    // below it stay.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                ac1_selectHandler();
        });
}

SearchView::~SearchView()
{
    // The last results are handed over the same way as those that showFound replaces.
    StoreSearch::release(std::move(found));
}

void SearchView::searchKey()
{
    busyIndicator->show();
    search.start(ac1->text());
}

void SearchView::showFound(const StoreSearch::Found& result)
{
    busyIndicator->hide();
    // A miss empties the list, so that the earlier results do not pass for this search's.
    StoreSearch::release(std::exchange(found, result ? *result : QList<HospitalEntry>()));
    // The callback reads the member found, not a copy, so found is replaced first and its size
    // passed after that. Changing found without calling setRows again could leave the list asking
    // at() for an index that is gone.
    list->setRows(
        int(found.size()), [this](int index) { return QVariant::fromValue(found.at(index)); });
    if (!result)
        tell(noMatchMessage());
}

void SearchView::searchFailed()
{
    busyIndicator->hide();
    tell(readFailedMessage());
}

// Only one message is kept: a second one arriving while the screen is hidden replaces the first.
void SearchView::tell(const QString& message)
{
    if (isVisible())
        alertView(message);
    else
        untold = message;
}

// The row index is not used: ListItem says what the tap meant, and the details come from the
// list's selected item. The selection is cleared only in the last branch.
void SearchView::list_clickHandler(int)
{
    if (ListItem::takeDetailTap()) {
        if (auto* nav = navigator())
            nav->pushView(DetailView::factory(), list->selectedItem());
    } else if (ListItem::takeUnnamedBooking()) {
        alertView(ListView::noProfileMessage());
    } else {
        // A tap that opened nothing leaves no mark on the row.
        list->setSelectedIndex(-1);
    }
}

void SearchView::ac1_selectHandler()
{
    ac1->setText(QString());
}

void SearchView::alertView(const QString& message)
{
    alert->showMessage(message);
}
