/*
 * Holds the fixed table of module descriptors and looks them up by type. The tables are
 * function-local statics, built on first use and kept for the rest of the program, so the
 * references handed out stay valid. The `ai` descriptor lives apart from the list, and moduleOf
 * joins the two.
 */
#include "domain/models/tvr_module.h"

namespace tvr {

namespace {

QColor argb(QRgb value)
{
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    return QColor::fromRgba(value);
}

QString glyph(char16_t codePoint)
{
    // One UTF-16 unit holds code points up to 0xFFFF only, which the icons below fit.
    return QString(QChar(codePoint));
}

} // namespace

const QList<TvrModule> &TvrModule::all()
{
    // Entries are filled by position, so their values must follow the order of the struct's
    // fields.
    static const QList<TvrModule> modules = {
        {TvrModuleType::announcement, QStringLiteral("公告与财报材料"), QStringLiteral("公告财报"), glyph(0xe873),
         argb(0xFFD97757), argb(0xFFFDF3EF), QStringLiteral("公告校对、财报可视化、一页读懂、FAQ 与公开发布申请。")},
        {TvrModuleType::irm, QStringLiteral("互动易情报助手"), QStringLiteral("互动易"), glyph(0xe0bf), argb(0xFFD97706),
         argb(0xFFFAF3E8), QStringLiteral("提问监测、敏感识别、回复建议与财经快讯确认。")},
        {TvrModuleType::opinion, QStringLiteral("舆情服务"), QStringLiteral("舆情"), glyph(0xf04e), argb(0xFFD97706),
         argb(0xFFF7EBD8), QStringLiteral("日报周报、敏感舆情、应对建议和处置任务闭环。")},
        {TvrModuleType::policy, QStringLiteral("政策推送与解读"), QStringLiteral("政策"), glyph(0xea17),
         argb(0xFF427858), argb(0xFFEFF5F2), QStringLiteral("交易所、监管与产业政策的 AI 解读和订阅推送。")},
        {TvrModuleType::research, QStringLiteral("研报与资讯"), QStringLiteral("研报"), glyph(0xea19), argb(0xFFC1532E),
         argb(0xFFFBE3DA), QStringLiteral("研报摘要、原文引用、问 AI 与新闻稿改写。")},
        {TvrModuleType::intelligence, QStringLiteral("产业与资本情报"), QStringLiteral("情报"), glyph(0xe97a),
         argb(0xFF6E6E7A), argb(0xFFFDF3EF), QStringLiteral("可比公司融资、调研纪要、赛道融资与证据链。")},
        {TvrModuleType::market, QStringLiteral("市值异动与行情提醒"), QStringLiteral("市值行情"), glyph(0xe8e5),
         argb(0xFFD97706), argb(0xFFFAF3E8), QStringLiteral("六大提醒分类、组合规则、分级升级与处置建议。")},
    };
    return modules;
}

const TvrModule &TvrModule::ai()
{
    static const TvrModule module{TvrModuleType::ai,     QStringLiteral("AI 报告"), QStringLiteral("AI 报告"),
                                  glyph(0xe65f),         argb(0xFFD97757),         argb(0xFFFDF3EF),
                                  QStringLiteral("AI 任务、报告生成、下载分享和人工复核。")};
    return module;
}

QString TvrModule::typeText(TvrModuleType type)
{
    // The switch has no default branch; a value outside the listed ones keeps this name.
    const char *name = "announcement";
    switch (type) {
    case TvrModuleType::market: name = "market"; break;
    case TvrModuleType::opinion: name = "opinion"; break;
    case TvrModuleType::announcement: name = "announcement"; break;
    case TvrModuleType::irm: name = "irm"; break;
    case TvrModuleType::policy: name = "policy"; break;
    case TvrModuleType::research: name = "research"; break;
    case TvrModuleType::intelligence: name = "intelligence"; break;
    case TvrModuleType::ai: name = "ai"; break;
    }
    return QStringLiteral("TvrModuleType.") + QLatin1String(name);
}

const TvrModule &moduleOf(TvrModuleType type)
{
    // Has to come before the search: `ai` is not in all(), so it would otherwise end at the
    // fallback and get the announcement entry.
    if (type == TvrModuleType::ai)
        return TvrModule::ai();
    for (const TvrModule &module : TvrModule::all()) {
        if (module.type == type)
            return module;
    }
    // Every other type is in the list; the first entry keeps this total.
    return TvrModule::all().first();
}

} // namespace tvr
