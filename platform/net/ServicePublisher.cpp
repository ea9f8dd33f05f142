#include "platform/net/ServicePublisher.h"

#include "platform/foundation/Dispatch.h"

#include <QLoggingCategory>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

namespace platform::net {

namespace {

Q_LOGGING_CATEGORY(lcPublisher, "vd.net.publisher")

ServicePublisher::ErrorCode errorCodeFor(int avahiError)
{
    switch (avahiError) {
    case AVAHI_ERR_NO_DAEMON:
    case AVAHI_ERR_DISCONNECTED:
    case AVAHI_ERR_DBUS_ERROR:
    case AVAHI_ERR_NO_NETWORK:
        return ServicePublisher::DaemonUnavailable;
    case AVAHI_ERR_INVALID_SERVICE_NAME:
    case AVAHI_ERR_INVALID_SERVICE_TYPE:
    case AVAHI_ERR_INVALID_PORT:
    case AVAHI_ERR_INVALID_RECORD:
    case AVAHI_ERR_INVALID_KEY:
    case AVAHI_ERR_INVALID_ARGUMENT:
        return ServicePublisher::InvalidAdvertisement;
    default:
        return ServicePublisher::PublicationFailed;
    }
}

Error publicationError(const QString& what, int avahiError)
{
    return Error::make(ServicePublisher::kErrorDomain, errorCodeFor(avahiError),
                       QStringLiteral("%1: %2").arg(what, QString::fromUtf8(avahi_strerror(avahiError))));
}

struct StringListDeleter
{
    void operator()(AvahiStringList* list) const { avahi_string_list_free(list); }
};
using StringList = std::unique_ptr<AvahiStringList, StringListDeleter>;

StringList txtRecord(const QMap<QString, QByteArray>& txt)
{
    AvahiStringList* list = nullptr;
    for (auto entry = txt.begin(); entry != txt.end(); ++entry)
        list = avahi_string_list_add_pair_arbitrary(list, entry.key().toUtf8().constData(),
                                                    reinterpret_cast<const uint8_t*>(entry.value().constData()),
                                                    size_t(entry.value().size()));
    return StringList(list);
}

} // namespace

// The main thread's side of a publisher: what it reports and to whom. The
// generation tells the reports of the current publication from those of one
// withdrawn since.
struct ServicePublisher::Reports
{
    PublishedHandler published;
    FailureHandler failed;
    State state = State::Withdrawn;
    ServiceAdvertisement advertisement;
    std::optional<Error> error;
    quint64 generation = 0;
};

// One publication: a connection to the daemon on a threaded poll of its own
// and the entry group that holds the service. The daemon's callbacks run on
// the poll's thread (or, for the first, inside avahi_client_new on the main
// thread, before that thread starts) with the poll's lock held; they touch
// only the fields below the line and post their reports to the main queue.
class ServicePublisher::Publication
{
public:
    Publication(const ServiceAdvertisement& advertisement, std::weak_ptr<Reports> reports, quint64 generation)
        : m_reports(std::move(reports)), m_generation(generation), m_advertisement(advertisement),
          m_name(advertisement.name.toUtf8())
    {
    }

    ~Publication()
    {
        if (m_poll)
            avahi_threaded_poll_stop(m_poll);
        if (m_client)
            avahi_client_free(m_client);
        if (m_poll)
            avahi_threaded_poll_free(m_poll);
    }

    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;

    void start()
    {
        m_poll = avahi_threaded_poll_new();
        if (!m_poll) {
            fail(Error::make(kErrorDomain, PublicationFailed, QStringLiteral("Cannot start the service discovery thread")));
            return;
        }
        int error = 0;
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), onClientState, this, &error);
        if (!m_client) {
            fail(publicationError(QStringLiteral("Cannot reach the service discovery daemon"), error));
            return;
        }
        if (avahi_threaded_poll_start(m_poll) < 0)
            fail(Error::make(kErrorDomain, PublicationFailed, QStringLiteral("Cannot start the service discovery thread")));
    }

private:
    static void onClientState(AvahiClient* client, AvahiClientState state, void* context)
    {
        auto* self = static_cast<Publication*>(context);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->addService(client);
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The daemon is (re)establishing its host name; the service goes
            // back once it runs again.
            if (self->m_group)
                avahi_entry_group_reset(self->m_group);
            break;
        case AVAHI_CLIENT_FAILURE:
            self->fail(publicationError(QStringLiteral("The service discovery daemon stopped serving"),
                                        avahi_client_errno(client)));
            break;
        case AVAHI_CLIENT_CONNECTING:
            break;
        }
    }

    static void onGroupState(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context)
    {
        auto* self = static_cast<Publication*>(context);
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            self->reportPublished();
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            self->rename();
            self->addService(avahi_entry_group_get_client(group));
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            self->fail(publicationError(QStringLiteral("The service could not be published"),
                                        avahi_client_errno(avahi_entry_group_get_client(group))));
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }

    // Puts the service into the (new or emptied) entry group and commits
    // it; a name that this daemon already holds is renamed until it is free.
    void addService(AvahiClient* client)
    {
        if (m_failed)
            return;
        if (!m_group) {
            m_group = avahi_entry_group_new(client, onGroupState, this);
            if (!m_group) {
                fail(publicationError(QStringLiteral("The service could not be published"), avahi_client_errno(client)));
                return;
            }
        } else {
            avahi_entry_group_reset(m_group);
        }
        const QByteArray type = m_advertisement.type.toUtf8();
        const StringList txt = txtRecord(m_advertisement.txt);
        int result = AVAHI_ERR_COLLISION;
        while (result == AVAHI_ERR_COLLISION) {
            result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                          AvahiPublishFlags(0), m_name.constData(),
                                                          type.constData(), nullptr, nullptr,
                                                          m_advertisement.port, txt.get());
            if (result == AVAHI_ERR_COLLISION)
                rename();
        }
        if (result >= 0)
            result = avahi_entry_group_commit(m_group);
        if (result < 0)
            fail(publicationError(QStringLiteral("The service \"%1\" of type \"%2\" could not be published")
                                      .arg(QString::fromUtf8(m_name), m_advertisement.type),
                                  result));
    }

    void rename()
    {
        char* alternative = avahi_alternative_service_name(m_name.constData());
        qCInfo(lcPublisher) << "service name" << m_name << "is taken; publishing as" << alternative;
        m_name = alternative;
        avahi_free(alternative);
    }

    void reportPublished()
    {
        const QString name = QString::fromUtf8(m_name);
        post([name](Reports& reports) {
            reports.state = State::Published;
            reports.advertisement.name = name;
            if (reports.published)
                reports.published(name);
        });
    }

    void fail(const Error& error)
    {
        if (m_failed)
            return;
        m_failed = true;
        qCWarning(lcPublisher) << error.message();
        post([error](Reports& reports) {
            reports.state = State::Failed;
            reports.error = error;
            if (reports.failed)
                reports.failed(error);
        });
    }

    void post(std::function<void(Reports&)> report)
    {
        Dispatch::main()->async([reports = m_reports, generation = m_generation, report = std::move(report)] {
            const std::shared_ptr<Reports> current = reports.lock();
            if (current && current->generation == generation)
                report(*current);
        });
    }

    const std::weak_ptr<Reports> m_reports;
    const quint64 m_generation;
    const ServiceAdvertisement m_advertisement;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    // ---- touched by the daemon's callbacks only
    QByteArray m_name;
    AvahiEntryGroup* m_group = nullptr; // freed with the client
    bool m_failed = false;
};

ServicePublisher::ServicePublisher() : m_reports(std::make_shared<Reports>()) {}

ServicePublisher::~ServicePublisher() = default;

void ServicePublisher::setPublishedHandler(PublishedHandler handler)
{
    m_reports->published = std::move(handler);
}

void ServicePublisher::setFailureHandler(FailureHandler handler)
{
    m_reports->failed = std::move(handler);
}

void ServicePublisher::publish(const ServiceAdvertisement& advertisement)
{
    withdraw();
    m_reports->state = State::Publishing;
    m_reports->advertisement = advertisement;
    m_publication = std::make_unique<Publication>(advertisement, m_reports, m_reports->generation);
    m_publication->start();
}

void ServicePublisher::withdraw()
{
    m_publication.reset();
    ++m_reports->generation;
    m_reports->state = State::Withdrawn;
    m_reports->error.reset();
}

ServicePublisher::State ServicePublisher::state() const
{
    return m_reports->state;
}

ServiceAdvertisement ServicePublisher::advertisement() const
{
    return m_reports->advertisement;
}

std::optional<Error> ServicePublisher::error() const
{
    return m_reports->error;
}

} // namespace platform::net
