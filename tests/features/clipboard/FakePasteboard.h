#pragma once

#include "platform/Pasteboard.h"

namespace pellorin::test {

// A pasteboard the test fills by hand; every copy moves the count, and reads are counted.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return count; }
    QStringList types() override
    {
        ++typeReads;
        return currentTypes;
    }
    std::optional<QString> string() override
    {
        ++stringReads;
        return text;
    }
    void writeString(const QString& value) override
    {
        ++writes;
        copy(value);
    }

    // Another program copies `value` with `types`.
    void copy(std::optional<QString> value, QStringList types = {QStringLiteral("text/plain")})
    {
        text = std::move(value);
        currentTypes = std::move(types);
        ++count;
    }

    qint64 count = 7;
    QStringList currentTypes;
    std::optional<QString> text;
    int typeReads = 0;
    int stringReads = 0;
    int writes = 0;
};

} // namespace pellorin::test
