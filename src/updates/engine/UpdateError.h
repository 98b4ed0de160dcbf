#pragma once

#include <QString>

namespace pellorin {

// Why a check ended without an answer. An unreachable feed (no such host, refused, timed out,
// no network) carries code 1002; everything else fails with a plain sentence.
struct UpdateError {
    static constexpr int unreachableCode = 1002;
    static constexpr int failedCode = 1;

    int code = failedCode;
    QString message;

    bool isUnreachable() const { return code == unreachableCode; }
    bool operator==(const UpdateError&) const = default;

    static UpdateError unreachable(QString message) { return {unreachableCode, std::move(message)}; }
    static UpdateError failed(QString message) { return {failedCode, std::move(message)}; }
};

} // namespace pellorin
