#pragma once

#include <QLabel>

class QFontMetrics;

// text as one line no wider than width: whole when it fits, else with its
// middle left out (an ellipsis in its place) at word boundaries, a space or
// beside a slash, so that no word is cut and a path loses whole folders;
// a text whose first and last words alone do not fit is cut where it must.
QString ElidedAtWords(const QString &text, const QFontMetrics &metrics, int width);

// The window's status line: one line of plain text in a strip of fixed size.
// A text too long for the strip is shown elided in the middle, where a path
// or a message is least telling, so both its start (what happened) and its
// end (the reason) stay in view, cut between words (ElidedAtWords); the
// whole text is then its tooltip. The
// label never grows, so no control moves.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget *parent = nullptr);

    // Shows text (text() keeps it whole) and sets the tooltip to it when it
    // does not fit, else clears the tooltip.
    void SetStatus(const QString &text);

    // The text as drawn: whole, or elided to the strip's width.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateToolTip();
};
