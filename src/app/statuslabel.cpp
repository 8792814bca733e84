#include "app/statuslabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

QString ElidedAtWords(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Where the kept start may end and the kept end may begin: at a space,
    // or beside a slash, so that a path loses whole folders. Only so far
    // into the text as a line could show, however long a message is.
    constexpr qsizetype Reach = 1000;
    const qsizetype size = text.size();
    QList<qsizetype> heads; // the start's lengths, shortest first
    QList<qsizetype> tails; // where the end begins, latest first
    for (qsizetype k = 1; k < size && k <= Reach; ++k) {
        if ((text[k] == u' ' && text[k - 1] != u' ') || (text[k - 1] == u'/' && text[k] != u'/'))
            heads.append(k);
    }
    for (qsizetype k = size - 1; k > 0 && size - k <= Reach; --k) {
        if ((text[k - 1] == u' ' && text[k] != u' ') || (text[k] == u'/' && text[k - 1] != u'/'))
            tails.append(k);
    }
    const auto joined = [&text](qsizetype head, qsizetype tail) {
        const QString start = text.first(head);
        const QString end = text.sliced(tail);
        QString line = start;
        if (!start.isEmpty() && !start.endsWith(u'/'))
            line += u' ';
        line += u'…';
        if (!end.isEmpty() && !end.startsWith(u'/'))
            line += u' ';
        return line + end;
    };
    // Word by word, the shorter side first, so that both the start (what
    // happened) and the end (the reason) keep what they can.
    qsizetype head = 0;
    qsizetype tail = size;
    qsizetype nextHead = 0;
    qsizetype nextTail = 0;
    const auto fits = [&](qsizetype h, qsizetype t) {
        return h < t && !text.sliced(h, t - h).trimmed().isEmpty() && metrics.horizontalAdvance(joined(h, t)) <= width;
    };
    for (;;) {
        const bool canHead = nextHead < heads.size() && fits(heads[nextHead], tail);
        const bool canTail = nextTail < tails.size() && fits(head, tails[nextTail]);
        if (!canHead && !canTail)
            break;
        const bool headFirst =
            metrics.horizontalAdvance(text.first(head)) <= metrics.horizontalAdvance(text.sliced(tail));
        if (canHead && (headFirst || !canTail))
            head = heads[nextHead++];
        else
            tail = tails[nextTail++];
    }
    // One word too long for the line, as a path with no slash is: cut where
    // it must.
    if (head == 0 && tail == size)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return joined(head, tail);
}

StatusLabel::StatusLabel(QWidget *parent)
    : QLabel(parent)
{
    // A file name holding "<b>" is a name, not markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
}

void StatusLabel::SetStatus(const QString &text)
{
    setText(text);
    UpdateToolTip();
}

QString StatusLabel::Shown() const
{
    // One line: a line break in a message would otherwise be drawn as one.
    QString line = text();
    line.replace(u'\n', u' ');
    return ElidedAtWords(line, fontMetrics(), contentsRect().width());
}

void StatusLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), Shown(), foregroundRole());
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void StatusLabel::UpdateToolTip()
{
    setToolTip(Shown() == text() ? QString() : text());
}
