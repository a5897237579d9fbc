/*
 * Shows the stored favourites as a list of hospital rows, or a star and a hint when there are
 * none. The constructor builds both states with the hint hidden, then init() reads the table once
 * and decides which one stays visible. Taps come back through list_clickHandler(), which asks
 * ListItem's shared flags what the tapped row wanted and opens the detail screen, explains a
 * refused booking or clears the selection.
 */
#include "Views/FavView.h"

#include "Platform/Controls/PictureCache.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int emptyPictureUnits = 96;
} // namespace

ViewFactory FavView::factory()
{
    return [] { return new FavView; };
}

FavView::FavView(QWidget* parent)
    : View(parent)
{
    setTitle(titleText());

    list = new RowList(this);
    list->setObjectName(QStringLiteral("favouritesList"));
    list->setRowHeight(Density::px(ListItem::rowHeightUnits));
    contentLayout()->addWidget(list, 1);

    emptyState = new QWidget(this);
    emptyState->setObjectName(QStringLiteral("favouritesEmpty"));
    auto* column = new QVBoxLayout(emptyState);
    column->setSpacing(Density::px(16));
    column->addStretch(1);
    auto* star = new QLabel(emptyState);
    star->setFixedSize(Density::px(emptyPictureUnits), Density::px(emptyPictureUnits));
    star->setScaledContents(true);
    star->setPixmap(PictureCache::picture(ListItem::favOffImage));
    column->addWidget(star, 0, Qt::AlignHCenter);
    textArea = new QLabel(emptyState);
    textArea->setObjectName(QStringLiteral("textArea"));
    textArea->setTextFormat(Qt::PlainText);
    textArea->setWordWrap(true);
    textArea->setAlignment(Qt::AlignCenter);
    // Narrower than a landscape screen, so that the text reads as a short paragraph.
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(textArea, 3);
    line->addStretch(1);
    column->addLayout(line);
    column->addStretch(2);
    emptyState->hide();
    contentLayout()->addWidget(emptyState, 1);

    alert = new AlertPopup(this);
    alert->reportUnopenedLinks();
    init();
}

void FavView::init()
{
    try {
        array = dbObj.selectTable(QStringLiteral("SELECT * FROM favList"));
    } catch (const DataBaseError&) {
        // The hint stays hidden too: a failed read must not look like an empty table, so only the
        // alert speaks.
        list->hide();
        alertView(readErrorMessage());
        return;
    }
    // A detail screen sets this to 2, and ListItem reads it when it builds a row, so it must be
    // back at 1 before rows are made here.
    ListItem::detailScrnSts = 1;
    if (array.isEmpty()) {
        list->hide();
        emptyState->show();
        textArea->setText(emptyMessage());
        return;
    }
    list->setRows(
        int(array.size()), [this](int index) { return QVariant::fromValue(array.at(index)); });
    connect(list, &RowList::rowTapped, this, &FavView::list_clickHandler);
    list->setRowFactory(&ListItem::newInstance);
}

void FavView::list_clickHandler(int)
{
    if (ListItem::takeDetailTap()) {
        // Disconnected before the push, so that a second tap during the change of screens cannot
        // push a second detail screen.
        disconnect(list, &RowList::rowTapped, this, &FavView::list_clickHandler);
        if (ViewNavigator* nav = navigator())
            nav->pushView(DetailView::factory(), list->selectedItem());
    } else if (ListItem::takeUnnamedBooking()) {
        // As on the list screen: a booking tap without a name is told why nothing opened.
        alertView(ListView::noProfileMessage());
    } else {
        // A tap that opened nothing leaves no mark on the row.
        list->setSelectedIndex(-1);
    }
}

void FavView::alertView(const QString& message)
{
    alert->showMessage(message);
}
