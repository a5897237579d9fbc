/*
 * Fills the settings screen with the widget that UserProfileView supplies and, when asked for the
 * first tab, climbs the parent chain to the Vantel shell to select it.
 */
#include "Views/PrefView.h"

#include "Services/UserProfileView.h"
#include "Vantel.h"

#include <QVBoxLayout>

PrefView::PrefView(QWidget* parent)
    : View(parent)
{
    setTitle(titleText());
    init();
}

void PrefView::init()
{
    userProfile = new UserProfileView(this);
    contentLayout()->addWidget(userProfile->groupreturn(), 1);
    connect(userProfile, &UserProfileView::firstTabRequested, this, &PrefView::selectFirstTab);
}

// With no Vantel among the ancestors, the request has no effect.
void PrefView::selectFirstTab()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<Vantel*>(w)) {
            shell->setSelectedIndex(Vantel::listTab);
            return;
        }
    }
}
