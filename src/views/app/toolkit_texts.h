#pragma once

#include <QTranslator>

namespace tvr {

// The toolkit's own texts in Chinese: Qt's catalogue for the language, and
// the labels of the toolkit's non-native file dialog that the catalogue
// leaves in English.
class ToolkitTexts final : public QTranslator
{
    Q_OBJECT

public:
    explicit ToolkitTexts(QObject *parent = nullptr);

    // Loads Qt's Chinese catalogue (when installed) and installs the texts in the application.
    static void install(QObject *owner);

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    QTranslator m_qt;
};

} // namespace tvr
