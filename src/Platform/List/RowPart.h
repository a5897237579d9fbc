#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;
class QWidget;

// A piece of a row that the row paints itself instead of giving it a widget of its own: a
// picture stretched to its rectangle, plain text on one line (or wrapped onto up to a given
// number of lines) shortened with "…" to its width, or a filled bar. Only what must take a tap
// needs to be a widget; painted parts let a row scroll at the cost of a single widget.
class RowPart
{
public:
    // owner: the row that paints the part; name: how tests and tool tips find it.
    RowPart(QWidget* owner, QString name);

    QString name() const { return partName; }

    // Plain text, never markup.
    void setText(const QString& text);
    QString text() const { return fullText; }
    // The text as painted at the part's present width, its lines joined by line feeds.
    QString shownText() const;
    // How many lines the text may wrap onto; one, the default, never wraps.
    void setMaxLines(int lines);
    // The height the text needs at width, on as many lines as it takes up to the most allowed.
    int heightForWidth(int width) const;
    void setFont(const QFont& font);
    QFont font() const { return textFont; }

    // image names the picture (a resource path); pixmap is what is painted.
    void setPicture(const QString& image, const QPixmap& pixmap);
    QString image() const { return imagePath; }
    QPixmap pixmap() const { return picture; }

    // The text's colour, or the bar's when the part has neither text nor picture.
    void setColour(const QColor& colour) { paintColour = colour; }

    void setGeometry(const QRect& rect);
    QRect geometry() const { return area; }
    int width() const { return area.width(); }
    int height() const { return area.height(); }
    QSize size() const { return area.size(); }

    void setVisible(bool visible) { hidden = !visible; }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isHidden() const { return hidden; }
    // Not hidden, and its row is visible: as QWidget::isVisible() for a child.
    bool isVisible() const;

    void setToolTip(const QString& tip) { tipText = tip; }
    QString toolTip() const { return tipText; }

    void paint(QPainter& painter) const;

private:
    // Lays the text out for the present width when it is next painted or asked for: a hidden
    // part, or a text replaced before it is painted, costs nothing.
    void layOut() const;
    // The text broken into lines at width, the last one shortened when more would be needed.
    QStringList wrapped(int width) const;

    QWidget* owner;
    QString partName;
    QString fullText;
    mutable QStaticText laidOut;
    mutable bool laidOutNow = false;
    int maxLines = 1;
    mutable QStringList lines;
    QFont textFont;
    QString imagePath;
    QPixmap picture;
    QColor paintColour;
    QRect area;
    bool hidden = false;
    QString tipText;
};
