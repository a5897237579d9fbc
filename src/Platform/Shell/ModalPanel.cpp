#include "Platform/Shell/ModalPanel.h"

#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Platform/Shell/UserInput.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

ModalPanel::ModalPanel(const QString& title, QWidget* owner)
    : QWidget(owner)
{
    hide();
    owner->installEventFilter(this);

    card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAutoFillBackground(true);
    card->installEventFilter(this);

    titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setTextFormat(Qt::PlainText);

    const int gap = Density::px(16);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(gap, gap, gap, gap);
    cardLayout->setSpacing(gap);
    cardLayout->addWidget(titleLabel);
    bodyLayout = new QVBoxLayout;
    bodyLayout->setSpacing(Density::px(8));
    cardLayout->addLayout(bodyLayout);

    // On a short screen the card scrolls instead of squeezing its inputs over their labels.
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("panelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollFeel::apply(scroll);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("panelColumn"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(gap, gap, gap, gap);
    column->addStretch();
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch();
    scroll->setWidget(inner);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

ModalPanel::~ModalPanel()
{
    qApp->removeEventFilter(this);
}

QString ModalPanel::title() const
{
    return titleLabel->text();
}

void ModalPanel::open()
{
    followOwner();
    qApp->installEventFilter(this);
    show();
    raise();
}

void ModalPanel::dismiss()
{
    qApp->removeEventFilter(this);
    hide();
}

void ModalPanel::reject()
{
    Q_EMIT rejected();
    dismiss();
}

bool ModalPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        followOwner();
        return false;
    }
    // A text changed inside the card.
    if (watched == card && event->type() == QEvent::LayoutRequest) {
        fitCard();
        return false;
    }
    if (isHidden() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!isUserInput(event) || widget->window() != window() || widget == this
        || isAncestorOf(widget))
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (BackKeys::isBackKey(key))
            return false;
        if (event->type() == QEvent::KeyPress && isReturn(key) && !key->isAutoRepeat()
            && isKeyTarget(watched))
            Q_EMIT accepted();
    }
    return true;
}

void ModalPanel::keyPressEvent(QKeyEvent* event)
{
    // Here come the keys that the focused control inside the card left alone.
    if (isReturn(event) && !event->isAutoRepeat()) {
        Q_EMIT accepted();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalPanel::isReturn(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void ModalPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void ModalPanel::followOwner()
{
    setGeometry(parentWidget()->rect());
    // A fixed width lets wrapped texts take the height they need.
    const int room = width() - 2 * Density::px(16);
    card->setFixedWidth(std::max(Density::px(200), std::min(Density::px(440), room)));
    // On a short screen the card draws its gaps closer, so that more of it is in view at once.
    for (const int units : {16, 8}) {
        setGaps(Density::px(units));
        fitCard();
        if (card->height() + 2 * Density::px(units) <= height())
            break;
    }
}

void ModalPanel::setGaps(int gap)
{
    card->layout()->setContentsMargins(gap, gap, gap, gap);
    card->layout()->setSpacing(gap);
    scroll->widget()->layout()->setContentsMargins(gap, gap, gap, gap);
}

void ModalPanel::fitCard()
{
    // Centred in the scroll's column, the card would be measured at the column's width and
    // cut off the last line of a wrapped text; it takes the height its own width needs.
    // A text set while the panel was hidden leaves the layouts' measures stale.
    for (QLayout* layout : card->findChildren<QLayout*>())
        layout->invalidate();
    card->layout()->invalidate();
    card->setFixedHeight(card->hasHeightForWidth() ? card->heightForWidth(card->width())
                                                   : card->layout()->sizeHint().height());
}
