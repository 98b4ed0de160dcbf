/*
 * Verifies detached signatures over bytes in memory or over a mapped file. Both routes end in
 * verifies, which needs a key of the right length, the library's function and a signature that
 * decodes to the right length, in that order. If one of them is missing, the answer is false and
 * not an error, so callers cannot tell a bad signature from a missing library.
 */
#include "updates/engine/UpdateSignature.h"

#include "platform/LazyLibrary.h"

#include <QFile>

#include <optional>

#include <sodium.h>

namespace pellorin {

namespace {

// libsodium's check of a signature, loaded at the first check, so that a dock which never
// checks an update does not map the library. Null when it is missing or does not start.
using VerifyDetached = decltype(&crypto_sign_verify_detached);
VerifyDetached verifyDetached()
{
    // These pointers are static because the library object, itself static, keeps their addresses
    // and the capture-free start check calls through `init`.
    static decltype(&sodium_init) init = nullptr;
    static VerifyDetached verify = nullptr;
    static LazyLibrary library({{QStringLiteral("sodium"), 23}},
        {{"sodium_init", &init}, {"crypto_sign_verify_detached", &verify}}, [] { return init() >= 0; });
    return library.load() ? verify : nullptr;
}

std::optional<QByteArray> decodedSignature(const QByteArray& base64)
{
    // Strict decoding: a stray character inside the text rejects the whole signature instead of
    // being skipped. The length check matters because the library reads a fixed number of bytes
    // from a bare pointer.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

UpdateSignature::UpdateSignature(QByteArray publicKey)
{
    // A key of another length leaves publicKey_ empty, which is what isSetUp tests.
    if (publicKey.size() == crypto_sign_PUBLICKEYBYTES)
        publicKey_ = std::move(publicKey);
}

QByteArray UpdateSignature::keyFromBase64(const QByteArray& base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

bool UpdateSignature::verifies(const QByteArray& message, const QByteArray& signatureBase64) const
{
    // Without a key the library is not even loaded.
    const VerifyDetached verify = isSetUp() ? verifyDetached() : nullptr;
    if (!verify)
        return false;
    const auto signature = decodedSignature(signatureBase64);
    if (!signature)
        return false;
    return verify(reinterpret_cast<const unsigned char*>(signature->constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char*>(publicKey_.constData()))
        == 0;
}

bool UpdateSignature::verifiesFile(const QString& path, const QByteArray& signatureBase64) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file has no bytes to map, so it is checked as an empty message.
    if (file.size() == 0)
        return verifies(QByteArray(), signatureBase64);
    uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    // fromRawData does not copy: the array points into the mapping, so the check must finish
    // before unmap.
    const bool good = verifies(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), file.size()),
        signatureBase64);
    file.unmap(bytes);
    return good;
}

} // namespace pellorin
