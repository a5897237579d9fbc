/*
 * Fills whichever of three static model pointers are still null, parenting the new models to
 * itself so that Qt deletes them with it.
 */
#include "Views/SharedModels.h"

#include "Models/OffersList.h"
#include "Views/DetailView.h"
#include "Views/ListView.h"

#include <QStringListModel>

SharedModels::SharedModels(QObject* parent)
    : QObject(parent)
{
    if (!ListView::arrcoll)
        ListView::arrcoll = new QStringListModel(this);
    if (!ListView::storeNames)
        ListView::storeNames = new QStringListModel(this);
    if (!DetailView::temp)
        DetailView::temp = new OffersList(this);
}
