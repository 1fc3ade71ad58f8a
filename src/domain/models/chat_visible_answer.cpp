#include "domain/models/chat_visible_answer.h"

namespace tvr {

namespace {
const QLatin1String kOpen("<think>");
const QLatin1String kClose("</think>");

// Length of the longest end of `text` that could still grow into `tag`.
qsizetype partialTagAtEnd(QStringView text, QLatin1String tag)
{
    for (qsizetype n = std::min(text.size(), tag.size() - 1); n > 0; --n) {
        if (text.right(n) == tag.left(n))
            return n;
    }
    return 0;
}
} // namespace

QString visibleChatAnswer(const QString &text)
{
    IncrementalVisibleAnswer answer;
    answer.setText(text);
    return answer.visible();
}

void IncrementalVisibleAnswer::setText(const QString &text)
{
    if (text.startsWith(m_raw)) {
        append(text.mid(m_raw.size()));
        return;
    }
    m_raw = text;
    m_shown.clear();
    m_scanned = 0;
    m_inThink = false;
    scan();
}

void IncrementalVisibleAnswer::append(const QString &chunk)
{
    if (chunk.isEmpty())
        return;
    m_raw += chunk;
    scan();
}

QString IncrementalVisibleAnswer::visible() const
{
    // Undecided text outside a thinking block shows as it stands (a "<thi"
    // that never completes is text); inside one it stays hidden. Mostly
    // nothing is undecided: the text is then shared, not copied.
    if (m_inThink || m_scanned == m_raw.size())
        return m_shown;
    QString visible = m_shown;
    return visible.append(QStringView(m_raw).mid(m_scanned));
}

void IncrementalVisibleAnswer::scan()
{
    const QStringView raw(m_raw);
    for (;;) {
        if (!m_inThink) {
            const qsizetype open = raw.indexOf(kOpen, m_scanned);
            if (open < 0) {
                // Keep a possible start of a tag undecided.
                const qsizetype keep = partialTagAtEnd(raw.mid(m_scanned), kOpen);
                m_shown += raw.mid(m_scanned, raw.size() - m_scanned - keep);
                m_scanned = raw.size() - keep;
                return;
            }
            m_shown += raw.mid(m_scanned, open - m_scanned);
            m_scanned = open + kOpen.size();
            m_inThink = true;
        } else {
            const qsizetype close = raw.indexOf(kClose, m_scanned);
            if (close < 0) {
                m_scanned = raw.size() - partialTagAtEnd(raw.mid(m_scanned), kClose);
                return;
            }
            m_scanned = close + kClose.size();
            m_inThink = false;
        }
    }
}

} // namespace tvr
