#pragma once

#include <QString>

namespace tvr {

// A knowledge list that a feed card opens in the database tab: a category
// value and label, and optionally a child category by label or value.
struct InvestorKnowledgeListTarget
{
    enum class Kind { investorQuestions, mediaReports, companyReports, institutionalResearch, opinionNegative };

    Kind kind = Kind::investorQuestions;
    int typeValue = 0;
    QString label;
    QString childLabel;
    QString childValue;

    bool hasChild() const { return !childLabel.isEmpty() || !childValue.isEmpty(); }

    static InvestorKnowledgeListTarget of(Kind kind)
    {
        switch (kind) {
        case Kind::investorQuestions:
            return {kind, 6, QStringLiteral("互动易"), {}, {}};
        case Kind::mediaReports:
            return {kind, 1, QStringLiteral("媒体报道"), {}, {}};
        case Kind::companyReports:
            return {kind, 3, QStringLiteral("研报"), {}, {}};
        case Kind::institutionalResearch:
            return {kind, 4, QStringLiteral("机构调研"), {}, {}};
        case Kind::opinionNegative:
            return {kind, 1, QStringLiteral("媒体报道"), QStringLiteral("负面"), {}};
        }
        return {};
    }
};

} // namespace tvr
