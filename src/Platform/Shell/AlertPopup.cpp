#include "Platform/Shell/AlertPopup.h"

#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/UserInput.h"
#include "Platform/System/LinkOpener.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int gapUnits = 16;
constexpr int tightGapUnits = 4;
const char* const alertTitleText = QT_TRANSLATE_NOOP("AlertPopup", "Alert!");
const char* const okText = QT_TRANSLATE_NOOP("AlertPopup", "Ok");
} // namespace

AlertPopup::AlertPopup(QWidget* owner)
    : QWidget(owner)
    , owner(owner)
{
    hide();
    // Once it sits on the owner's window it no longer goes with the owner as a child would.
    connect(owner, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });

    card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAutoFillBackground(true);

    auto* title = new QLabel(tr(alertTitleText), card);
    title->setObjectName(QStringLiteral("alertTitle"));
    title->setAlignment(Qt::AlignCenter);

    text = new QLabel(card);
    text->setObjectName(QStringLiteral("alertMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);

    okButton = new QPushButton(tr(okText), card);
    okButton->setObjectName(QStringLiteral("alertOk"));
    okButton->setMinimumSize(Density::px(120), Density::px(48));
    connect(okButton, &QPushButton::clicked, this, &AlertPopup::closeTitleWindow);

    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(title);
    cardLayout->addWidget(text);
    cardLayout->addWidget(okButton, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch();
    setGaps(Density::px(gapUnits));
}

void AlertPopup::setGaps(int gap)
{
    card->layout()->setContentsMargins(gap, gap, gap, gap);
    card->layout()->setSpacing(gap);
    layout()->setContentsMargins(gap, gap, gap, gap);
}

AlertPopup* AlertPopup::openOver(const QWidget* window)
{
    const QList<AlertPopup*> alerts = window->findChildren<AlertPopup*>();
    const auto open = std::find_if(
        alerts.cbegin(), alerts.cend(), [](const AlertPopup* alert) { return alert->isOpen(); });
    return open == alerts.cend() ? nullptr : *open;
}

void AlertPopup::reportUnopenedLinks()
{
    connect(LinkOpener::instance(), &LinkOpener::unopened, this, [this](const QString& link) {
        if (owner->isVisible())
            showMessage(LinkOpener::missingHandlerMessage(link));
    });
}

void AlertPopup::showMessage(const QString& message)
{
    text->setText(message);
    // The owner may have joined its window only after this popup was made.
    QWidget* window = owner->window();
    if (parentWidget() != window)
        setParent(window);
    followWindow();
    qApp->installEventFilter(this);
    if (isHidden())
        formerFocus = QApplication::focusWidget();
    show();
    raise();
    okButton->setFocus();
}

void AlertPopup::closeTitleWindow()
{
    qApp->removeEventFilter(this);
    hide();
    // Typing goes on where it was, in a search box for one.
    if (formerFocus && formerFocus->isVisible())
        formerFocus->setFocus();
    formerFocus.clear();
}

QString AlertPopup::message() const
{
    return text->text();
}

bool AlertPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (isHidden() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == parentWidget() && event->type() == QEvent::Resize) {
        followWindow();
        return false;
    }
    if (widget->window() != window())
        return false;
    // Return and Enter press Ok wherever the focus is; not the press that brought the alert up,
    // which may still be on its way to the parents of the box it was typed in.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!key->isAutoRepeat() && isKeyTarget(watched))
                okButton->click();
            return true;
        }
    }
    // Modal: input meant for anything else in this window is swallowed while the alert is up.
    return isInput(event) && widget != this && !isAncestorOf(widget);
}

void AlertPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void AlertPopup::followWindow()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // A fixed width lets the wrapped message take the height it needs.
    const int room = width() - 2 * Density::px(gapUnits);
    const int cardWidth = std::max(Density::px(200), std::min(Density::px(440), room));
    card->setFixedWidth(cardWidth);
    // Centred in the window's layout, the card would be measured at the window's width and cut
    // off the message's last line; it takes the height its own width needs. On a window too
    // short for it (taller letters, such as Kannada's, wrap into taller lines) the gaps close up
    // first.
    setGaps(Density::px(gapUnits));
    if (card->heightForWidth(cardWidth) > height() - 2 * Density::px(gapUnits))
        setGaps(Density::px(tightGapUnits));
    card->setFixedHeight(card->heightForWidth(cardWidth));
}

bool AlertPopup::isInput(const QEvent* event)
{
    // The back keys pass on to the window's own handling, which closes the alert.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return !BackKeys::isBackKey(static_cast<const QKeyEvent*>(event));
    return isUserInput(event);
}
