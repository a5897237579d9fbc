/*
 * Reports a failed start and hands back an exit code. refuse() always logs the message, then, if
 * interactive, shows the window and runs the event loop itself. The button, Return, Enter and the
 * back keys all end in close(), and closing the last window ends that loop under Qt's default
 * setting.
 */
#include "Platform/Shell/RefusalWindow.h"

#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/System/LogCategories.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The macro only marks the text for translation; its context must stay equal to the class name, or
// tr() in the constructor will not find the entry.
const char* const titleText = QT_TRANSLATE_NOOP("RefusalWindow", "Vantel");
const char* const okText = QT_TRANSLATE_NOOP("RefusalWindow", "Ok");
constexpr int refusedExitCode = 1;
} // namespace

RefusalWindow::RefusalWindow(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tr(titleText));
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("refusalMessage"));
    // Plain text keeps angle brackets in a message from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setText(message);

    auto* okButton = new QPushButton(tr(okText), this);
    okButton->setObjectName(QStringLiteral("refusalOk"));
    okButton->setMinimumSize(Density::px(120), Density::px(48));
    // The window takes the keys itself: a focused button would keep the arrows of Alt+Left.
    okButton->setFocusPolicy(Qt::NoFocus);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    const int gap = Density::px(16);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);
    layout->addWidget(text);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    setMinimumWidth(Density::px(360));
}

void RefusalWindow::keyPressEvent(QKeyEvent* event)
{
    const bool ok = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (ok || BackKeys::isBackKey(event)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString RefusalWindow::message() const
{
    return text->text();
}

int RefusalWindow::refuse(const QString& message, bool interactive)
{
    qCWarning(lcStart, "vantel: %s", qPrintable(message));
    if (interactive) {
        // The window can live on the stack because exec() blocks until the loop ends. A
        // QApplication must already exist when interactive is true.
        RefusalWindow window(message);
        window.show();
        QApplication::exec();
    }
    return refusedExitCode;
}
