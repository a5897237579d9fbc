/*
 * Sets the app's look in layers: the Fusion style, then a palette, then the base font, then one
 * style sheet. The palette serves widgets that paint themselves, such as NavigationBar, while the
 * sheet reaches widgets by class, object name or property. Those names are plain strings repeated
 * in setObjectName() calls, so renaming one side alone silently drops its rule.
 */
#include "Platform/Shell/Theme.h"

#include "Platform/Shell/Density.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace {
// %1 title size, %2 touch target, %3 small gap, %4 corner radius, %5 gap, %6 scroll bar width.
const char* const sheet = R"(
View { background: #f4f6f8; }
#viewTitleBar { background: #0b6670; border: none; }
#viewTitle { font-size: %1px; font-weight: 600; color: #ffffff; }
#backButton { background: transparent; border: 1px solid #8cc7cc; color: #ffffff; }
#backButton:pressed { background: #0e7c86; }
QPushButton {
    min-height: %2px; padding: 0 %5px; border-radius: %4px;
    background: #0e7c86; color: #ffffff; border: none; font-weight: 600;
}
QPushButton:pressed { background: #0b6670; }
QPushButton:disabled { background: #b8c4d0; color: #f4f6f8; }
TitleButton { background: transparent; border: none; border-radius: %4px; }
TitleButton:pressed { background: rgba(255, 255, 255, 64); }
#emptyState { color: #52606d; padding: %5px; }
QLineEdit, QTextEdit, QPlainTextEdit {
    min-height: %2px; padding: 0 %3px; background: #ffffff;
    border: 1px solid #c3ccd5; border-radius: %4px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: #0e7c86; }
#viewTitleRow { background: #0b6670; }
#viewTitleBar QLabel, #viewTitleRow QLabel { color: #ffffff; }
#nameBoxDropDown { background: #ffffff; border: 1px solid #c3ccd5; }
QScrollBar:vertical { width: %6px; background: transparent; margin: 0; }
QScrollBar::handle:vertical { background: #b8c4d0; border-radius: %3px; min-height: %2px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
RowWidget { background: #ffffff; }
#infoCard { background: #ffffff; border-radius: %4px; }
QLabel[role="sectionTitle"] { font-weight: 700; color: #102a43; }
QLabel[role="caption"] { color: #52606d; }
LinkLabel { color: #0b6b8a; border-radius: %3px; }
LinkLabel:focus { background: rgba(14, 124, 134, 40); }
#offerCards { background: transparent; border: none; }
#offersEmpty, #textArea { color: #52606d; padding: %5px; }
#alertCard { background: #ffffff; border: none; border-radius: %5px; }
#panelScroll, #panelScroll > QWidget, #panelColumn { background: transparent; }
#alertTitle { font-size: %1px; font-weight: 700; color: #102a43; }
#alertMessage { color: #334e68; }
)";
} // namespace

void Theme::apply(QApplication& app)
{
    // create() returns null when the style is not available, and the current one then stays. The
    // application takes ownership of the style it is given.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // Starting from the application's palette keeps the roles not set below. It is read after the
    // style change, so it builds on whatever that left in place.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Text, QColor(0x1f, 0x29, 0x33));
    palette.setColor(QPalette::WindowText, QColor(0x1f, 0x29, 0x33));
    // The same teal is written as #0e7c86 in the sheet, for buttons and focused fields; change
    // both together, or self-painted widgets will no longer match.
    palette.setColor(QPalette::Highlight, QColor(0x0e, 0x7c, 0x86));
    palette.setColor(QPalette::Mid, QColor(0xd5, 0xdb, 0xe1));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    app.setPalette(palette);

    QFont font = app.font();
    // A base size in pixels, like the sizes in the sheet, so text and controls scale by the same
    // units. Titles override it in the sheet, and NavigationBar sets its own.
    font.setPixelSize(Density::px(16));
    app.setFont(font);

    // Each arg() fills every occurrence of the lowest marker still left, so the calls must stay in
    // the order of the numbers. At one pixel per unit a QPushButton ends up with min-height 48px,
    // padding 0 16px and border-radius 8px. A new marker needs the next number and one more call
    // at the end.
    app.setStyleSheet(QString::fromLatin1(sheet)
                          .arg(Density::px(20))
                          .arg(Density::px(48))
                          .arg(Density::px(4))
                          .arg(Density::px(8))
                          .arg(Density::px(16))
                          .arg(Density::px(6)));
}
