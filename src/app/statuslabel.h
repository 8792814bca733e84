#pragma once

#include <QLabel>

// The window's status line: one line of plain text in a strip of fixed size.
// A text too long for the strip is shown elided in the middle, where a path
// or a message is least telling, so both its start (what happened) and its
// end (the reason) stay in view; the whole text is then its tooltip. The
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
