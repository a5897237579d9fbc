#pragma once

#include <QLabel>
#include <QPoint>

// A picture that reacts to a tap. It runs its own handler first and then lets the tap travel
// on to the row and the list that hold it. A drag that starts on it is not a tap.
class TapIcon : public QLabel
{
    Q_OBJECT
public:
    // image: a resource path such as ":/Assets/sms.png"; size in layout units.
    TapIcon(const QString& image, QSize size, QWidget* parent = nullptr);

    QString image() const { return imagePath; }
    void setImage(const QString& image);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture();

    QString imagePath;
    QSize layoutSize;
    QPoint pressPos;
    bool pressed = false;
    bool dragged = false;
};
