/*
 * Builds the profile form from the stored rows, lets the user edit and extend it, and writes it
 * back. LoadUserScreen lays out the scrolling lines, then loads the profile, adds the buttons and
 * makes the pop-ups, in that order. The keys, labels and inputs of the lines sit in three lists
 * that share one index, which is also the grid row. Until a read has succeeded, Save and More only
 * report the failed read. Resizes, focus changes and the on-screen keyboard feed back into where
 * the buttons sit and how far the form is scrolled.
 */
#include "Services/UserProfileView.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/Controls/WrapRow.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Platform/System/Translations.h"
#include "Services/ProfileChecker.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {
// Bounds fixedLabels and the walk over DataBase::fixedKeys alike. LoadProfile adds these lines
// first, so it also marks where the free fields begin: at index 6.
constexpr int fixedCount = 6;
// The fixed keys as the form shows them, in the order of DataBase::fixedKeys; they are stored
// as those keys whatever the language.
const std::array<const char*, fixedCount> fixedLabels {
    QT_TRANSLATE_NOOP("UserProfileView", "*First Name"),
    QT_TRANSLATE_NOOP("UserProfileView", "*Last Name"),
    QT_TRANSLATE_NOOP("UserProfileView", "*Email"),
    QT_TRANSLATE_NOOP("UserProfileView", "*Mobile"),
    QT_TRANSLATE_NOOP("UserProfileView", "*Address"),
    QT_TRANSLATE_NOOP("UserProfileView", "*Search Radius"),
};
const QString profileQuery = QStringLiteral("SELECT * FROM profile");
const QString saveImage = QStringLiteral(":/Assets/save1.png");
const QString cancelImage = QStringLiteral(":/Assets/cancel1.png");
const QString moreImage = QStringLiteral(":/Assets/more1.png");
const QString okImage = QStringLiteral(":/Assets/ok1.png");
// Only marked for translation here; buildPopups passes both through tr() when it makes the labels.
const char* const nameText = QT_TRANSLATE_NOOP("UserProfileView", "Name");
const char* const valueText = QT_TRANSLATE_NOOP("UserProfileView", "Value");
const QSize buttonSize(144, 48);
// The form keeps at least this much of the screen for its lines, in layout units; on a
// shorter screen the buttons scroll with the lines, after the last one.
constexpr int linesRoomUnits = 128;
// A group narrower than this gets margins and button gaps of 8 units instead of 16.
constexpr int narrowUnits = 360;

// The buttons' pictures carry words, so they come in the app's language.
TapIcon* pictureButton(const QString& image, const QString& name, QWidget* parent)
{
    auto* button = new TapIcon(Translations::picture(image), buttonSize, parent);
    button->setObjectName(name);
    return button;
}

// QLabel would otherwise guess the format and render a stored key such as "<b>x</b>" as bold text.
// With plain text the user sees the key exactly as it is stored.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLineEdit* input(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMinimumHeight(Density::px(48));
    return edit;
}
} // namespace

// This object and the group are both children of host, which deletes them. The group must exist
// before LoadUserScreen, which hangs all layouts on it.
UserProfileView::UserProfileView(QWidget* host)
    : QObject(host)
{
    group = new QWidget(host);
    group->setObjectName(QStringLiteral("profileForm"));
    LoadUserScreen();
}

// Meant to run once, from the constructor: a second run would find group with a layout already and
// add every line again.
void UserProfileView::LoadUserScreen()
{
    groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);

    scroll = new QScrollArea(group);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    // The form follows the viewport's width, so the inputs stretch to fill it and no horizontal
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollFeel::apply(scroll);
    // Made without a parent, because setWidget below hands it to the scroll area.
    form = new QWidget;
    form->setObjectName(QStringLiteral("profileLines"));
    // Wraps the grid so that the buttons can be added after the lines on a short screen, and so
    // that its bottom margin can make room for the keyboard.
    formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    formLayout = new QGridLayout;
    formColumn->addLayout(formLayout);
    formColumn->addStretch();
    const int gap = Density::px(16);
    formLayout->setContentsMargins(gap, gap, gap, gap);
    formLayout->setHorizontalSpacing(gap);
    formLayout->setVerticalSpacing(Density::px(8));
    formLayout->setColumnStretch(1, 1);
    scroll->setWidget(form);
    groupLayout->addWidget(scroll, 1);

    LoadProfile();
    LoadFunctionButtons();
    buildPopups();
    // Installed only after LoadFunctionButtons, since a resize leads to placeButtons, which uses
    // the buttons.
    group->installEventFilter(this);

    // Focus in a pop-up's input is ignored, because the pop-ups are not inside form. The new focus
    // widget is null when the application loses focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && form->isAncestorOf(now))
            keepVisible(now);
    });
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
        &UserProfileView::followKeyboard);
}

// A failed read leaves loaded false and the form without lines, which is why the other methods
// must not count on six inputs before checking it.
void UserProfileView::LoadProfile()
{
    QList<ProfileRow> rows;
    try {
        rows = db.selectProfile(profileQuery);
    } catch (const std::exception&) {
        // Shown once the screen is up, so that the alert has a window to sit in.
        QTimer::singleShot(0, this, [this] { showAlertText(readFailedMessage()); });
        return;
    }
    loaded = true;

    // The fixed fields come first in their own order, each with its stored value (its first
    // row); every other row follows as a free field, in stored order.
    QList<bool> used(rows.size(), false);
    // If the stored rows hold a fixed key twice, the first fills the fixed line and the second
    // stays unused here, so the next loop shows it as a free field under its raw key.
    for (int fixed = 0; fixed < fixedCount; ++fixed) {
        const QString& key = DataBase::fixedKeys.at(fixed);
        // Stays empty when the key has no row. The line is added all the same, which keeps the
        // fixed fields at indexes 0 to 5.
        QString value;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!used.at(i) && rows.at(i).key == key) {
                used[i] = true;
                value = rows.at(i).value;
                break;
            }
        }
        addLine(key, tr(fixedLabels.at(fixed)), value, false);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!used.at(i))
            addLine(rows.at(i).key, rows.at(i).key, rows.at(i).value, true);
    }

    // Email, mobile and search radius, by their place in the fixed order; a change to that order
    // must be followed here. The hints steer the on-screen keyboard and do not replace the check
    // made on Save.
    textInputs.at(2)->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    textInputs.at(3)->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    textInputs.at(5)->setInputMethodHints(Qt::ImhDigitsOnly);
}

void UserProfileView::LoadFunctionButtons()
{
    auto* bar = new QWidget(group);
    buttons = bar;
    bar->setObjectName(QStringLiteral("profileButtons"));
    // Save and Cancel keep together; the row wraps when the three do not fit.
    auto* row = new WrapRow(bar);
    const int gap = Density::px(16);
    row->setContentsMargins(gap, Density::px(8), gap, Density::px(8));
    row->setSpacing(gap);

    auto* more = pictureButton(moreImage, QStringLiteral("moreButton"), bar);
    auto* save = pictureButton(saveImage, QStringLiteral("saveButton"), bar);
    auto* cancel = pictureButton(cancelImage, QStringLiteral("cancelButton"), bar);
    connect(more, &TapIcon::tapped, this, &UserProfileView::MORE_clickHandler);
    connect(save, &TapIcon::tapped, this, &UserProfileView::SAVE_clickHandler);
    connect(cancel, &TapIcon::tapped, this, &UserProfileView::cancel_clickHandler);
    row->addGroup({more});
    row->addGroup({save, cancel});
    // Starts out below the scroll area; placeButtons may move it into the form at a later resize.
    groupLayout->addWidget(bar);
}

bool UserProfileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == group && event->type() == QEvent::Resize)
        placeButtons();
    // The event is only observed, not consumed, so the group still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void UserProfileView::placeButtons()
{
    // Narrower margins on a small phone keep Save and Cancel side by side.
    const int margin = Density::px(group->width() < Density::px(narrowUnits) ? 8 : 16);
    // Set before the height is measured, because the margins count towards it and can decide
    // whether the row wraps.
    buttons->layout()->setContentsMargins(margin, Density::px(8), margin, Density::px(8));
    buttons->layout()->setSpacing(margin);
    const bool scrolled = buttons->parentWidget() == form;
    const int height = buttons->heightForWidth(group->width());
    // With one pixel to the unit and a bar 64 high, a group 190 high leaves 126 for the lines,
    // below 128, so the buttons go into the form. At 192 they stay below it.
    const bool tooShort = group->height() - height < Density::px(linesRoomUnits);
    // Both true or both false means that the bar is already where it belongs, so most resizes move
    // nothing.
    if (tooShort == scrolled)
        return;
    if (tooShort) {
        groupLayout->removeWidget(buttons);
        // Adding the bar to this layout also makes it a child of form, which is how the next call
        // knows that it scrolls.
        formColumn->addWidget(buttons);
    } else {
        formColumn->removeWidget(buttons);
        groupLayout->addWidget(buttons);
    }
}

// Both panels are made once and reused, so whoever opens one sets its contents first.
void UserProfileView::buildPopups()
{
    morePopup = new ModalPanel(moreTitle(), group);
    morePopup->setObjectName(QStringLiteral("morePopup"));
    QVBoxLayout* body = morePopup->body();
    body->addWidget(plainLabel(tr(nameText), morePopup));
    MORE_textinput1 = input(morePopup);
    MORE_textinput1->setObjectName(QStringLiteral("moreName"));
    body->addWidget(MORE_textinput1);
    body->addWidget(plainLabel(tr(valueText), morePopup));
    MORE_textinput2 = input(morePopup);
    MORE_textinput2->setObjectName(QStringLiteral("moreValue"));
    body->addWidget(MORE_textinput2);
    auto* choices = new WrapRow;
    choices->setSpacing(Density::px(8));
    auto* ok = pictureButton(okImage, QStringLiteral("moreOk"), morePopup);
    auto* cancel = pictureButton(cancelImage, QStringLiteral("moreCancel"), morePopup);
    body->addLayout(choices);
    choices->addGroup({ok});
    choices->addGroup({cancel});
    connect(ok, &TapIcon::tapped, this, &UserProfileView::okMorePopup);
    connect(cancel, &TapIcon::tapped, this, &UserProfileView::closeMorePopup);
    // Return in the name moves on to the value, and Return in the value acts as OK.
    connect(MORE_textinput1, &QLineEdit::returnPressed, MORE_textinput2,
        qOverload<>(&QWidget::setFocus));
    connect(MORE_textinput2, &QLineEdit::returnPressed, this, &UserProfileView::okMorePopup);
    connect(morePopup, &ModalPanel::rejected, this, &UserProfileView::closeMorePopup);

    alertWindow = new ModalPanel(alertTitle(), group);
    alertWindow->setObjectName(QStringLiteral("formAlert"));
    alertlabel = plainLabel(QString(), alertWindow);
    alertlabel->setObjectName(QStringLiteral("formAlertText"));
    alertlabel->setWordWrap(true);
    alertlabel->setAlignment(Qt::AlignCenter);
    alertWindow->body()->addWidget(alertlabel);
    auto* alertOk = pictureButton(okImage, QStringLiteral("formAlertOk"), alertWindow);
    alertWindow->body()->addWidget(alertOk, 0, Qt::AlignHCenter);
    connect(alertOk, &TapIcon::tapped, this, &UserProfileView::closeAlertWindow);
    // Return presses the alert's one button; the back keys close it the same way.
    connect(alertWindow, &ModalPanel::accepted, this, &UserProfileView::closeAlertWindow);
    connect(alertWindow, &ModalPanel::rejected, this, &UserProfileView::closeAlertWindow);
}

void UserProfileView::addLine(
    const QString& key, const QString& shownKey, const QString& value, bool hint)
{
    // The next free index. Nothing is removed from the lists, so the grid row, the object names
    // and the list index of a line stay equal.
    const int row = int(labels.size());
    QLabel* label = plainLabel(shownKey, form);
    label->setObjectName(QStringLiteral("profileLabel%1").arg(row));
    // Long free-field names wrap rather than squeeze the inputs.
    const int widest = Density::px(200);
    // Measured in the label's own font: a name that fits in 200 units stays on one line, and only
    // a wider one may break.
    label->setWordWrap(label->fontMetrics().horizontalAdvance(shownKey) > widest);
    label->setMaximumWidth(widest);
    QLineEdit* edit = input(form);
    edit->setObjectName(QStringLiteral("profileInput%1").arg(row));
    if (hint)
        edit->setPlaceholderText(hintText());
    edit->setText(value);
    // setText leaves the cursor at the end, which would show a long value's tail instead of its
    // start.
    edit->setCursorPosition(0);
    formLayout->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    formLayout->addWidget(edit, row, 1);
    // Keeps the lines packed at the top however few there are.
    formLayout->setRowStretch(row, 0);
    // Adding row 5 gives the stretch to row 6; adding row 6 takes it back and passes it on to row
    // 7.
    formLayout->setRowStretch(row + 1, 1);
    keys.append(key);
    labels.append(label);
    textInputs.append(edit);
}

// Checks the six fixed values, then stores every line, free fields included. The loaded check must
// come first: after a failed read there are no inputs to index, and saving would put an unread
// profile at risk.
void UserProfileView::SAVE_clickHandler()
{
    if (!loaded) {
        showAlertText(readFailedMessage());
        return;
    }
    QStringList values;
    for (int i = 0; i < fixedCount; ++i)
        values.append(textInputs.at(i)->text());
    if (const auto failed = ProfileChecker::firstFailure(values)) {
        alert(*failed);
        return;
    }
    QList<ProfileRow> rows;
    // Pairs each input with its stored key, not with the label, whose text may be translated.
    for (qsizetype i = 0; i < labels.size(); ++i)
        rows.append(ProfileRow {.key = keys.at(i), .value = textInputs.at(i)->text()});
    try {
        db.saveProfile(rows);
    } catch (const std::exception&) {
        alert(saveFailedMessage());
        return;
    }
    alert(savedMessage());
}

// Leaves the inputs and the database alone; what happens next is up to the receiver of the signal.
void UserProfileView::cancel_clickHandler()
{
    Q_EMIT firstTabRequested();
}

void UserProfileView::MORE_clickHandler()
{
    if (!loaded) {
        showAlertText(readFailedMessage());
        return;
    }
    MORE_textinput1->clear();
    MORE_textinput2->clear();
    morePopup->open();
    MORE_textinput1->setFocus();
}

void UserProfileView::okMorePopup()
{
    const QString key = MORE_textinput1->text();
    const QString value = MORE_textinput2->text();
    closeMorePopup();
    // An empty name or value just closes the pop-up: nothing is stored and no alert appears.
    if (key.isEmpty() || value.isEmpty())
        return;
    try {
        // The field is stored at once, without waiting for Save. The line is added only after this
        // succeeds, so a failed insert leaves the form as it was.
        db.insertProfileTable(key, value);
    } catch (const std::exception&) {
        showAlertText(addFailedMessage());
        return;
    }
    addLine(key, key, value, false);
    QLineEdit* added = textInputs.last();
    // Once the grown form is laid out.
    QTimer::singleShot(0, added, [this, added] { keepVisible(added); });
}

void UserProfileView::closeMorePopup()
{
    morePopup->dismiss();
}

void UserProfileView::closeAlertWindow()
{
    alertlabel->clear();
    alertWindow->dismiss();
}

// The empty-field message takes precedence: if the radius is rejected while the address is empty,
// the user is told to fill in all the fields.
void UserProfileView::alert(const QString& message)
{
    // With no lines after a failed read this is 0, so the range is empty, any_of gives false and
    // message is shown unchanged.
    const qsizetype fixed = std::min<qsizetype>(fixedCount, textInputs.size());
    const bool anyEmpty = std::any_of(textInputs.cbegin(), textInputs.cbegin() + fixed,
        [](const QLineEdit* edit) { return edit->text().isEmpty(); });
    showAlertText(anyEmpty ? allFieldsMessage() : message);
}

void UserProfileView::showAlertText(const QString& text)
{
    morePopup->dismiss();
    alertlabel->setText(text);
    alertWindow->open();
}

void UserProfileView::keepVisible(QWidget* input)
{
    const int margin = Density::px(16);
    // The whole input, not just its cursor, which is all ensureWidgetVisible would show.
    const QPoint centre = input->mapTo(form, input->rect().center());
    // The margin counts from the input's centre: for an input 48 high and a margin of 16, it is 24
    // + 16 = 40 above and below.
    scroll->ensureVisible(centre.x(), centre.y(), 0, input->height() / 2 + margin);
    if (keyboardOverlap <= 0)
        return;
    QScrollBar* bar = scroll->verticalScrollBar();
    const int bottom = input->mapTo(form, QPoint(0, input->height())).y() + margin;
    // The last form position visible above the keyboard. Scrolled to 100 in a viewport of 600 with
    // 250 covered, it is 450; an input whose bottom is 500 then scrolls the form by 50, to 150.
    const int shown = bar->value() + scroll->viewport()->height() - keyboardOverlap;
    if (bottom > shown)
        bar->setValue(bar->value() + bottom - shown);
}

void UserProfileView::followKeyboard()
{
    const QRect keyboard = QGuiApplication::inputMethod()->keyboardRectangle().toAlignedRect();
    QWidget* viewport = scroll->viewport();
    // Mapped to window coordinates, the ones the keyboard's rectangle is given in.
    const QRect shown(viewport->mapTo(viewport->window(), QPoint(0, 0)), viewport->size());
    // QRect::bottom() is the last row inside, hence the + 1: a viewport from 100 to 699 with the
    // keyboard's top at 500 is covered by 200 pixels. A hidden keyboard gives 0, which also takes
    // the extra margin away again.
    keyboardOverlap = keyboard.intersects(shown) ? shown.bottom() - keyboard.top() + 1 : 0;
    // Room below the last line, so that it can scroll up above the keyboard.
    formColumn->setContentsMargins(0, 0, 0, keyboardOverlap);
    // Delayed so that the layout can take in the new margin first; before that the scroll range
    // may be too short to lift the last line.
    if (QWidget* focused = QApplication::focusWidget(); focused && form->isAncestorOf(focused))
        QTimer::singleShot(0, focused, [this, focused] { keepVisible(focused); });
}
