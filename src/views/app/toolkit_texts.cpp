/*
 * Answers the toolkit's text lookups in Chinese: two file dialog labels come from literals here,
 * and the other texts from a Qt catalogue that is held as a member and never installed itself.
 */
#include "views/app/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace tvr {

ToolkitTexts::ToolkitTexts(QObject *parent)
    : QTranslator(parent)
{
    // The locale makes the loader try names such as qt_zh_CN.qm. A failed load is only logged, and
    // the two labels still work.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (!m_qt.load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qDebug().noquote() << "[Texts] Qt's Chinese catalogue is not installed";
}

void ToolkitTexts::install(QObject *owner)
{
    QCoreApplication::installTranslator(new ToolkitTexts(owner));
}

QString ToolkitTexts::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    // The file dialog's own QML file (every style's copy has the same name).
    if (context && sourceText && std::strcmp(context, "FileDialog") == 0) {
        if (std::strcmp(sourceText, "File name") == 0)
            return QStringLiteral("文件名");
        if (std::strcmp(sourceText, "Filter") == 0)
            return QStringLiteral("文件类型");
    }
    return m_qt.translate(context, sourceText, disambiguation, n);
}

} // namespace tvr
