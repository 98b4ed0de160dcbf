#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace pellorin::test {

// Counts, while it lives, Qt's warnings that a network reply was given a second error: a reply
// aborted while the end and error of its answer were on their way from Qt's network thread, or
// ended twice. Other messages go on to the handler that was there before.
class ReplyErrorWatch {
public:
    ReplyErrorWatch()
    {
        count_ = 0;
        earlier_ = qInstallMessageHandler(&ReplyErrorWatch::heard);
    }
    ~ReplyErrorWatch() { qInstallMessageHandler(earlier_); }
    ReplyErrorWatch(const ReplyErrorWatch&) = delete;
    ReplyErrorWatch& operator=(const ReplyErrorWatch&) = delete;

    int secondErrors() const { return count_; }

private:
    static void heard(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("must only be called once")))
            ++count_;
        if (earlier_)
            earlier_(type, context, message);
    }

    static inline std::atomic<int> count_{0};
    static inline QtMessageHandler earlier_ = nullptr;
};

} // namespace pellorin::test
