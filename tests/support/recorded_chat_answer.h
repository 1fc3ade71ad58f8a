/*
 * Gives parser tests one fixed answer as server-sent events, paired with the text expected for
 * each event. The events run from the ids through progress texts and a first answer, which a clear
 * follows, to the final answer pieces and the end. Heartbeat and keep-alive entries expect
 * nothing.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvr::test {

// A recorded answer: the raw bytes of each event and what it maps to (empty:
// skipped). About 1.5 KB, mostly Chinese, so cuts land inside characters.
struct RecordedEvent
{
    // Ends with the blank line that closes an event, so the entries can be joined into one stream
    // and cut anywhere.
    QByteArray bytes;
    // Fields split by '|': kind, tid, question id, answer text, action text, end_state and number
    // of rerank entries. An event without ids gives -1 and "-", as in "clear|-1|-|||0|0".
    QString expected;
};

inline QList<RecordedEvent> recordedAnswer()
{
    // Has no braces, so it can be spliced in front of other JSON members.
    const QByteArray ids = R"("tid":8801,"question_id":"q-8801")";
    return {
        {"event: get_tid\ndata: {" + ids + "}\n\n", "conversationReady|8801|q-8801|||0|0"},
        {"event: action\ndata: {" + ids + R"(,"answer":"正在检索公司公告与研究报告……"})" + "\n\n",
         "action|8801|q-8801||正在检索公司公告与研究报告……|0|0"},
        {": keep-alive\n\n", {}},
        {"event: heartbeat\ndata: {}\n\n", {}},
        {"event: action\ndata: {" + ids + R"(,"answer":"正在整理关键财务指标与同业对比数据……"})" + "\n\n",
         "action|8801|q-8801||正在整理关键财务指标与同业对比数据……|0|0"},
        {"event: answer\ndata: {" + ids + R"(,"answer":"云岭酿造二〇二六年前三季度实现营业收入一百二十八亿元，同比增长百分之九。"})"
             + "\n\n",
         "answer|8801|q-8801|云岭酿造二〇二六年前三季度实现营业收入一百二十八亿元，同比增长百分之九。||0|0"},
        {"event: clear\ndata: {}\n\n", "clear|-1|-|||0|0"},
        {"event: answer\ndata: {" + ids
             + R"(,"answer":"云岭酿造前三季度营收一百二十八亿元，归母净利润四十一亿元，毛利率维持在百分之七十一左右。",)"
             + R"("rerank":[{"title":"云岭酿造二〇二六年第三季度报告","url":"https://example.com/r/1"},)"
             + R"({"title":"高端酿造行业月度跟踪","url":"https://example.com/r/2"}]})" + "\n\n",
         "answer|8801|q-8801|云岭酿造前三季度营收一百二十八亿元，归母净利润四十一亿元，毛利率维持在百分之七十一左右。||0|2"},
        {"event: answer\ndata: {" + ids
             + R"(,"answer":"主要驱动来自高端产品提价与直销渠道占比提升；风险在于区域竞争加剧与消费复苏不及预期。",)"
             + R"("end_state":1})" + "\n\n",
         "answer|8801|q-8801|主要驱动来自高端产品提价与直销渠道占比提升；风险在于区域竞争加剧与消费复苏不及预期。||1|0"},
        {"event: end\ndata: {}\n\n", "end|-1|-|||0|0"},
    };
}

} // namespace tvr::test
