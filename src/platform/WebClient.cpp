#include "platform/WebClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QResource>
#include <QTimer>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

// The module is built with the program and kept inside it as a resource, so that the program
// stays one file and always loads the module built with it.
static void initWebModuleResource()
{
    Q_INIT_RESOURCE(pellorin_web_module);
}

namespace pellorin {

namespace {

class UnavailableRequest final : public WebRequest {
public:
    explicit UnavailableRequest(WebHandlers handlers)
    {
        QTimer::singleShot(0, &context_, [finished = std::move(handlers.finished)] {
            if (finished)
                finished({.error = WebError::unavailable,
                          .description = QCoreApplication::translate("WebClient", "The network could not be set up."),
                          .url = {},
                          .status = 0});
        });
    }

private:
    QObject context_; // the answer is dropped with the request
};

// Stands in for the module when it cannot be loaded.
class UnavailableClient final : public WebClient {
public:
    std::unique_ptr<WebRequest> get(const WebGet&, WebHandlers handlers) override
    {
        return std::make_unique<UnavailableRequest>(std::move(handlers));
    }
};

// The module's maker of clients, or null: its bytes go into an anonymous file, which the dynamic
// loader then maps like any library (with Qt's network library and what that needs).
PellorinMakeWebClient loadModule()
{
    initWebModuleResource();
    // Kept uncompressed: its bytes are read where the program holds them, without a copy.
    const QByteArray bytes = QResource(QStringLiteral(":/pellorin-modules/web.so")).uncompressedData();
    if (bytes.isEmpty())
        return nullptr;
    const int descriptor = ::memfd_create("pellorin-web", MFD_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    void* module = nullptr;
    QFile file;
    if (file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && file.write(bytes) == bytes.size()
        && file.flush()) {
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(descriptor);
        module = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    }
    file.close();
    ::close(descriptor);
    if (!module) {
        qWarning("The network module could not be loaded: %s", ::dlerror());
        return nullptr;
    }
    // Kept loaded for the life of the process.
    return reinterpret_cast<PellorinMakeWebClient>(::dlsym(module, "pellorin_make_web_client"));
}

bool loaded = false;
PellorinMakeWebClient maker = nullptr;
WebClient* client = nullptr;

} // namespace

WebClient& webClient()
{
    if (!client) {
        if (!std::exchange(loaded, true))
            maker = loadModule();
        client = maker ? maker() : nullptr;
        if (!client)
            client = new UnavailableClient;
        // Qt's network thread must not outlive the application object: past it, an event that
        // thread still handles would reach an application that is gone.
        qAddPostRoutine(endWebClient);
    }
    return *client;
}

void endWebClient()
{
    delete std::exchange(client, nullptr);
}

bool webClientLoaded()
{
    return loaded;
}

} // namespace pellorin
