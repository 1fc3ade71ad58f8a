#pragma once

#include <QString>

namespace tvr {

// The answer text without its thinking blocks: every "<think>…</think>" goes,
// and an unclosed "<think>" hides everything after it.
QString visibleChatAnswer(const QString &text);

// The same, kept up to date while the answer streams: an appended piece is
// scanned on its own, so a long answer is not searched again per piece.
class IncrementalVisibleAnswer
{
public:
    // The whole raw text; an append costs only its new part.
    void setText(const QString &text);
    void append(const QString &chunk);
    const QString &text() const { return m_raw; }
    QString visible() const;

private:
    void scan();

    QString m_raw;
    QString m_shown;        // visible text before m_scanned
    qsizetype m_scanned = 0; // raw text up to here is decided
    bool m_inThink = false;
};

} // namespace tvr
