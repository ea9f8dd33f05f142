#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/ServiceAdvertisement.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::net {

// Advertises one DNS-SD service on the local network through the system's
// service-discovery daemon (Avahi), in the default domain, on every
// interface the daemon serves, until withdraw() or destruction.
//
// The daemon is talked to on a thread of the publisher's own; every report
// reaches the handlers on the main dispatch queue, never after withdraw() or
// destruction, and never from inside publish(). When another host already
// uses the name, the publisher renames the service the way the daemon
// proposes ("Name" becomes "Name #2") and publishes again, and the published
// report carries the name in use.
//
// Failures (no daemon, a rejected type or TXT set, the daemon leaving) end
// the publication: the failure report carries an Error of kErrorDomain with
// a message that says what went wrong; publish() may then be called again.
// Nothing here blocks for long: without a daemon, publish() fails at once.
//
// Made, used and destroyed on the main thread. Not copyable.
class ServicePublisher
{
public:
    static inline const QString kErrorDomain = QStringLiteral("ServicePublisher");
    enum ErrorCode {
        DaemonUnavailable = 1, // no daemon answers, or it went away
        InvalidAdvertisement,  // the daemon refused the name, type, port or TXT set
        PublicationFailed,     // any other refusal of the daemon
    };

    enum class State { Withdrawn, Publishing, Published, Failed };

    using PublishedHandler = std::function<void(const QString& nameInUse)>;
    using FailureHandler = std::function<void(const Error& error)>;

    ServicePublisher();
    ~ServicePublisher();
    ServicePublisher(const ServicePublisher&) = delete;
    ServicePublisher& operator=(const ServicePublisher&) = delete;

    // Reports on the main queue. A handler set while a publication runs
    // hears that publication's later reports.
    void setPublishedHandler(PublishedHandler handler);
    void setFailureHandler(FailureHandler handler);

    // Starts advertising `advertisement`, withdrawing first what this
    // publisher advertised before.
    void publish(const ServiceAdvertisement& advertisement);
    // Takes the service off the network; idempotent. Reports of the
    // withdrawn publication that are still on their way are dropped.
    void withdraw();

    State state() const;
    // What publish() was last given; the name is the one in use, which a
    // collision may have changed.
    ServiceAdvertisement advertisement() const;
    // Why the last publication failed; none unless state() is Failed.
    std::optional<Error> error() const;

private:
    class Publication;
    struct Reports;
    std::shared_ptr<Reports> m_reports;
    std::unique_ptr<Publication> m_publication;
};

} // namespace platform::net
