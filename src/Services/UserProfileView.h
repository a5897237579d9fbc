#pragma once

#include "Services/DataBase.h"

#include <QList>
#include <QObject>
#include <QString>

class ModalPanel;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The profile form: one line (label with the key, input with the value) per stored profile
// row, the Save, Cancel and More picture buttons, the More pop-up and the form's own alert.
class UserProfileView : public QObject
{
    Q_OBJECT
public:
    static QString hintText() { return tr("Shouldn't be empty "); }
    static QString allFieldsMessage() { return tr("All the fields should be filled"); }
    static QString savedMessage() { return tr("Your data is successfully saved"); }
    static QString saveFailedMessage()
    {
        return tr(
            "Your profile could not be saved. The stored profile is unchanged; please try again.");
    }
    static QString addFailedMessage()
    {
        return tr("The field could not be added to your profile. Please try again.");
    }
    static QString readFailedMessage()
    {
        return tr("Your profile could not be read. Please open Settings again later.");
    }
    static QString alertTitle() { return tr("Alert Message"); }
    static QString moreTitle() { return tr("Add more fields"); }

    // The form's widgets live in a group owned by host; the caller places it with groupreturn.
    explicit UserProfileView(QWidget* host);

    QWidget* groupreturn() const { return group; }

    void LoadUserScreen();
    void LoadProfile();
    void LoadFunctionButtons();

    void SAVE_clickHandler();
    void cancel_clickHandler();
    void MORE_clickHandler();
    void okMorePopup();
    void closeMorePopup();
    void closeAlertWindow();
    // Shows message, or the empty-field rule's message while any fixed field is empty.
    void alert(const QString& message);

    // The form lines in profile order: inputs 0 to 5 are the six fixed fields.
    QList<QLabel*> labels;
    QList<QLineEdit*> textInputs;

    ModalPanel* morePopup = nullptr;
    QLineEdit* MORE_textinput1 = nullptr;
    QLineEdit* MORE_textinput2 = nullptr;
    ModalPanel* alertWindow = nullptr;
    QLabel* alertlabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Cancel: the shell is to show its first tab.
    void firstTabRequested();

private:
    void buildPopups();
    // Below the form, or after its last line when the screen is too short for both.
    void placeButtons();
    // shownKey: what the label shows of key, which is what Save stores.
    void addLine(const QString& key, const QString& shownKey, const QString& value, bool hint);
    void showAlertText(const QString& text);
    void keepVisible(QWidget* input);
    void followKeyboard();

    DataBase db;
    // The stored key of each line, beside its label.
    QStringList keys;
    QWidget* group = nullptr;
    QVBoxLayout* groupLayout = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* form = nullptr;
    QVBoxLayout* formColumn = nullptr;
    QGridLayout* formLayout = nullptr;
    QWidget* buttons = nullptr;
    // The keyboard's cover over the bottom of the form, in pixels.
    int keyboardOverlap = 0;
    // False when the stored profile could not be read: then nothing may be written.
    bool loaded = false;
};
