#pragma once

#include <QObject>

namespace tvr {

// Process-wide requests to the home screen, each with an increasing sequence number.
class HomeNavigationController final : public QObject
{
    Q_OBJECT

public:
    explicit HomeNavigationController(QObject *parent = nullptr);

    int sequence() const { return m_sequence; }

Q_SIGNALS:
    void changed();

protected:
    int nextSequence();

private:
    int m_sequence = 0;
};

} // namespace tvr
