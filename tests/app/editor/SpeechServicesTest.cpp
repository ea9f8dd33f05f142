#include "app/editor/speech/AppSpecificMachineId.h"
#include "app/editor/speech/LongAudioSignature.h"
#include "app/editor/speech/RAASR.h"
#include "app/editor/speech/SecondSpeechRecognition.h"
#include "app/editor/speech/SpeechRequest.h"
#include "app/editor/speech/SpeechServiceSettings.h"

#include "engine/model/QVSubtitles.h"
#include "platform/foundation/UserDefaults.h"

#include "support/Files.h"
#include "support/LogLines.h"
#include "support/LoopbackHttpServer.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace app {

namespace {

using Settings = SpeechServiceSettings;

const QString kAppID = "5b3c8a1f";
const QString kSecretKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const QString kAPIKey = "cloudkey-0123456789abcdefghijklmnopqrst";
const QString kClientID = "clientid0123456789ABCDEF";
const QString kClientSecret = "ClientSecret0123456789abcdefABCD";

// What a recognition ended with; callbacks arrive on worker threads.
struct Outcome
{
    std::mutex mutex;
    int calls = 0;
    QVariant result;
    std::optional<platform::Error> error;
    QList<std::pair<QString, float>> progress;

    static std::shared_ptr<Outcome> make() { return std::make_shared<Outcome>(); }

    bool wait(int timeoutMs = 30000)
    {
        return vdtest::waitUntil(
            [this] {
                std::lock_guard lock(mutex);
                return calls > 0;
            },
            timeoutMs);
    }
};

SpeechCompletion completionInto(const std::shared_ptr<Outcome>& outcome)
{
    return [outcome](const QVariant& result, const std::optional<platform::Error>& error) {
        std::lock_guard lock(outcome->mutex);
        ++outcome->calls;
        outcome->result = result;
        outcome->error = error;
    };
}

SpeechProgress progressInto(const std::shared_ptr<Outcome>& outcome)
{
    return [outcome](const QString& step, float fraction) {
        std::lock_guard lock(outcome->mutex);
        outcome->progress.append({step, fraction});
    };
}

// The fields of a form body, in their order.
QList<std::pair<QString, QString>> formFields(const QByteArray& body)
{
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        fields.append(
            {QUrl::fromPercentEncoding(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return fields;
}

struct FormPart
{
    QByteArray headers;
    QByteArray body;
};

// The parts of a multipart form body by field name.
QMap<QString, FormPart> multipartFields(const vdtest::LoopbackHttpServer::Request& request)
{
    QByteArray boundary = request.headers.value("content-type");
    boundary = boundary.mid(boundary.indexOf("boundary=") + 9);
    boundary.replace("\"", "");
    const QByteArray delimiter = "--" + boundary;
    QByteArrayList chunks;
    for (qsizetype from = 0, at; (at = request.body.indexOf(delimiter, from)) >= 0;
         from = at + delimiter.size())
        chunks << request.body.mid(from, at - from);
    QMap<QString, FormPart> parts;
    for (const QByteArray& chunk : chunks) {
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        FormPart part{chunk.left(headEnd), chunk.mid(headEnd + 4)};
        part.body.chop(2); // the line end before the next boundary
        const qsizetype name = part.headers.indexOf("name=\"") + 6;
        parts.insert(QString::fromUtf8(part.headers.mid(name, part.headers.indexOf('"', name) - name)), part);
    }
    return parts;
}

QByteArray pathOf(const vdtest::LoopbackHttpServer::Request& request)
{
    return request.target.split('?').constFirst();
}

class SpeechServicesTest : public vdtest::TempHomeTest
{
protected:
    void set(const QString& key, const QString& value)
    {
        platform::UserDefaults::standardUserDefaults().setObject(value, key);
    }

    void configureAll(const QUrl& base)
    {
        set(Settings::kLongAudioURLKey, base.toString() + "api/");
        set(Settings::kLongAudioAppIDKey, kAppID);
        set(Settings::kLongAudioSecretKeyKey, kSecretKey);
        set(Settings::kCloudURLKey, base.toString());
        set(Settings::kCloudAPIKeyKey, kAPIKey);
        set(Settings::kSecondURLKey, base.toString());
        set(Settings::kSecondClientIDKey, kClientID);
        set(Settings::kSecondClientSecretKey, kClientSecret);
    }

    QString makeTone(const QString& name, double seconds)
    {
        const QString path = home.filePath(name);
        vdtest::MediaSpec spec;
        spec.video = false;
        spec.seconds = seconds;
        spec.audioFrequency = 440;
        EXPECT_TRUE(vdtest::makeMedia(path, spec));
        return path;
    }

    // No line of the log gives away a credential, a token, sound or words.
    void expectNothingSecretIn(const vdtest::LogLines& log, const QStringList& alsoSecret)
    {
        for (const QString& secret : QStringList{kSecretKey, kAPIKey, kClientID, kClientSecret} + alsoSecret)
            EXPECT_TRUE(log.containing(secret).isEmpty()) << secret.toStdString();
    }

    vdtest::LoopbackHttpServer server;
};

TEST_F(SpeechServicesTest, ALongRecordingIsPreparedUploadedInSlicesMergedPolledAndFetched)
{
    vdtest::LogLines log;
    configureAll(server.url("/svc/"));
    QByteArray audio(1048577, Qt::Uninitialized);
    for (char& byte : audio)
        byte = char(QRandomGenerator::global()->bounded(256));
    const QString path = home.filePath("interview.m4a");
    ASSERT_TRUE(vdtest::writeFile(path, audio));

    server.setResponses("/svc/api/prepare", {{200, R"({"ok":0,"data":"task-7"})"}});
    server.setResponses("/svc/api/upload", {{200, R"({"ok":0})"}});
    server.setResponses("/svc/api/merge", {{200, R"({"ok":0})"}});
    server.setResponses("/svc/api/getProgress",
                        {{200, R"({"ok":0,"data":"{\"status\":3,\"desc\":\"busy\"}"})"},
                         {200, R"({"ok":0,"data":"{\"status\":9,\"desc\":\"done\"}"})"}});
    server.setResponses(
        "/svc/api/getResult",
        {{200,
          R"({"ok":0,"data":"[{\"bg\":\"1500\",\"ed\":\"3250\",\"onebest\":\"Secret plans\",\"speaker\":\"1\"}]"})"}});

    LongAudioPolling quick;
    quick.interval = 0.05;
    const auto outcome = Outcome::make();
    RAASR::recognizeAudioWithFilePath(path, progressInto(outcome), completionInto(outcome), quick);
    ASSERT_TRUE(outcome->wait());
    vdtest::spin(100);

    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_FALSE(outcome->error) << outcome->error->message().toStdString();
    const QList<QVariantMap> lines = RAASR::lyricInfoForRecognizeInfo(outcome->result.toList());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(engine::QVSubtitles::beginTime(lines[0]), 1.5);
    EXPECT_EQ(engine::QVSubtitles::endTime(lines[0]), 3.25);
    EXPECT_EQ(engine::QVSubtitles::string(lines[0]).toString(), "Secret plans");

    const QList<std::pair<QString, float>> expectedProgress{{"Prepare", 0},   {"Upload", 0}, {"Upload", 0},
                                                            {"Upload", 0.5f}, {"Merge", 0},  {"Progress", 0},
                                                            {"GetResult", 0}};
    EXPECT_EQ(outcome->progress, expectedProgress);

    const auto requests = server.requests();
    QByteArrayList paths;
    for (const auto& request : requests)
        paths << pathOf(request);
    EXPECT_EQ(paths,
              QByteArrayList({"/svc/api/prepare", "/svc/api/upload", "/svc/api/upload", "/svc/api/merge",
                              "/svc/api/getProgress", "/svc/api/getProgress", "/svc/api/getResult"}));
    ASSERT_EQ(requests.size(), 7);
    for (const auto& request : requests)
        EXPECT_EQ(request.method, "POST");

    // Every form ends with the id, the time and their signature.
    const auto expectSigned = [](const QList<std::pair<QString, QString>>& fields) {
        ASSERT_GE(fields.size(), 3);
        const auto n = fields.size();
        EXPECT_EQ(fields[n - 3], (std::pair<QString, QString>("app_id", kAppID)));
        EXPECT_EQ(fields[n - 2].first, "ts");
        EXPECT_EQ(fields[n - 1].first, "signa");
        EXPECT_EQ(fields[n - 1].second, LongAudioSignature::signaStringWithAppID(
                                            kAppID, fields[n - 2].second.toDouble(), kSecretKey));
    };
    const auto prepare = formFields(requests[0].body);
    expectSigned(prepare);
    QMap<QString, QString> prepared;
    for (const auto& [name, value] : prepare)
        prepared.insert(name, value);
    EXPECT_EQ(prepared.value("file_len"), "1048577");
    EXPECT_EQ(prepared.value("file_name"), "interview.m4a");
    EXPECT_EQ(prepared.value("slice_num"), "2");
    EXPECT_EQ(prepared.value("speaker_number"), "4");
    EXPECT_EQ(prepared.value("has_seperate"), "true");
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-www-form-urlencoded; charset=UTF-8");

    const QStringList sliceIds{"aaaaaaaaaa", "aaaaaaaaab"};
    for (int slice = 0; slice < 2; ++slice) {
        SCOPED_TRACE(slice);
        const auto& upload = requests[1 + slice];
        EXPECT_TRUE(upload.headers.value("content-type").startsWith("multipart/form-data;"));
        const QMap<QString, FormPart> parts = multipartFields(upload);
        EXPECT_EQ(parts.value("task_id").body, "task-7");
        EXPECT_EQ(parts.value("slice_id").body, sliceIds[slice].toLatin1());
        EXPECT_EQ(parts.value("app_id").body, kAppID.toLatin1());
        EXPECT_TRUE(parts.value("content").headers.contains("filename=\"file\""));
        EXPECT_TRUE(parts.value("content").headers.contains("application/octet-stream"));
        EXPECT_EQ(parts.value("content").body, audio.mid(slice * 1048576, 1048576));
    }
    for (int i = 3; i < 7; ++i) {
        const auto fields = formFields(requests[i].body);
        expectSigned(fields);
        EXPECT_EQ(fields.first(), (std::pair<QString, QString>("task_id", "task-7")));
    }

    EXPECT_EQ(log.containing("RAASR:busy").size(), 1);
    const QString signature = prepare.last().second;
    expectNothingSecretIn(log, {"Secret plans", "task-7", signature, server.url("/").toString()});
}

TEST_F(SpeechServicesTest, AServiceThatReportsAFailureEndsTheRunWithIt)
{
    configureAll(server.url("/"));
    const QString path = home.filePath("a.m4a");
    ASSERT_TRUE(vdtest::writeFile(path, "sound"));
    server.setResponses("/api/prepare", {{200, R"({"ok":0,"data":"task-1"})"}});
    server.setResponses("/api/upload", {{200, R"({"ok":0})"}});
    server.setResponses("/api/merge", {{200, R"({"ok":0})"}});
    server.setResponses("/api/getProgress",
                        {{200, R"({"ok":-1,"failed":"audio too short","err_no":26605})"}});

    const auto outcome = Outcome::make();
    RAASR::recognizeAudioWithFilePath(path, {}, completionInto(outcome));
    ASSERT_TRUE(outcome->wait());
    std::lock_guard lock(outcome->mutex);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, "audio too short");
    EXPECT_EQ(outcome->error->code, 26605);
    EXPECT_EQ(outcome->error->userInfo.value("err_no").toInt(), 26605);
    EXPECT_FALSE(outcome->result.isValid());
    EXPECT_EQ(pathOf(server.requests().last()), "/api/getProgress");
}

TEST_F(SpeechServicesTest, PollsThatKeepFailingForAMinuteEndTheRunWithTheLastError)
{
    configureAll(server.url("/"));
    const QString path = home.filePath("a.m4a");
    ASSERT_TRUE(vdtest::writeFile(path, "sound"));
    server.setResponses("/api/prepare", {{200, R"({"ok":0,"data":"task-1"})"}});
    server.setResponses("/api/upload", {{200, R"({"ok":0})"}});
    server.setResponses("/api/merge", {{200, R"({"ok":0})"}});
    // Two failures, an answer that shows the task alive (which starts the
    // minute again), then failures until a minute has passed.
    server.setResponses("/api/getProgress", {{500, "{}"},
                                             {502, "{}"},
                                             {200, R"({"ok":0,"data":"{\"status\":4}"})"},
                                             {500, "{}"},
                                             {200, "not JSON"},
                                             {503, "{}"},
                                             {500, "{}"}});

    // Each look at the clock finds it half a minute later.
    auto reads = std::make_shared<std::atomic<int>>(0);
    LongAudioPolling polling{[reads] { return 30.0 * reads->fetch_add(1); }, 0.01, 60.0};
    const auto outcome = Outcome::make();
    RAASR::recognizeAudioWithFilePath(path, {}, completionInto(outcome), polling);
    ASSERT_TRUE(outcome->wait());
    vdtest::spin(100);

    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, SpeechRequest::kErrorDomain);
    EXPECT_EQ(outcome->error->userInfo.value(SpeechRequest::kHTTPStatusKey).toInt(), 503);
    EXPECT_FALSE(outcome->error->message().contains("127.0.0.1"));
    qsizetype polls = 0;
    for (const auto& request : server.requests())
        polls += pathOf(request) == "/api/getProgress";
    EXPECT_EQ(polls, 6);
}

TEST_F(SpeechServicesTest, TheCloudRequestCarriesLanguagesAndTheSoundAsPcm)
{
    vdtest::LogLines log;
    configureAll(server.url("/cloud/"));
    const QString path = makeTone("speech.wav", 1.0);
    server.setResponse(200, R"({"results":[{"languageCode":"de-de","alternatives":[{"transcript":"hallo welt",
        "words":[{"startTime":"0s","endTime":"0.6s","word":"hallo"},{"startTime":"0.6s","endTime":"0.9s","word":"welt"}]}]}]})");

    const auto outcome = Outcome::make();
    RAASR::g_recognizeAudioWithFilePath(path, "de-DE", progressInto(outcome), completionInto(outcome));
    ASSERT_TRUE(outcome->wait());

    std::lock_guard lock(outcome->mutex);
    ASSERT_FALSE(outcome->error) << outcome->error->message().toStdString();
    EXPECT_TRUE(outcome->progress.isEmpty());
    const QList<QVariantMap> lines = RAASR::g_lyricInfoForRecognizeInfo(outcome->result.toList());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(engine::QVSubtitles::string(lines[0]).toString(), "hallo welt");

    ASSERT_EQ(server.requests().size(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(pathOf(request), "/cloud/v1p1beta1/speech:recognize");
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)))
                  .queryItemValue("key", QUrl::FullyDecoded),
              kAPIKey);
    EXPECT_EQ(request.headers.value("content-type"), "application/json");

    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject config = body["config"].toObject();
    EXPECT_EQ(config["encoding"].toString(), "LINEAR16");
    EXPECT_EQ(config["sampleRateHertz"].toInt(), 16000);
    EXPECT_EQ(config["languageCode"].toString(), "de-DE");
    EXPECT_EQ(config["alternativeLanguageCodes"].toArray().size(), 65);
    EXPECT_TRUE(config["enableWordTimeOffsets"].toBool());
    EXPECT_EQ(config["speechContexts"].toArray(), QJsonArray({QJsonObject()}));
    EXPECT_TRUE(config["useEnhanced"].toBool());
    EXPECT_EQ(body["name"].toString(), "speech.wav");
    const QString content = body["audio"].toObject()["content"].toString();
    EXPECT_FALSE(content.contains('\n') || content.contains('\r'));
    // One second of 16 kHz mono 16-bit sound, give or take a codec's frame.
    const QByteArray pcm = QByteArray::fromBase64(content.toLatin1());
    EXPECT_NEAR(double(pcm.size()), 32000.0, 4096.0);

    expectNothingSecretIn(log, {"hallo", content.left(64)});
}

TEST_F(SpeechServicesTest, TheSecondServiceFetchesATokenOnceThenRecognizes)
{
    vdtest::LogLines log;
    configureAll(server.url("/"));
    const QString path = makeTone("speech.m4a", 0.5);
    server.setResponses("/oauth/2.0/token", {{200, R"({"access_token":"tok-2468","expires_in":2592000})"}});
    server.setResponses("/pro_api",
                        {{200, R"({"err_no":0,"err_msg":"success.","result":["你好，世界。"]})"}});

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto outcome = Outcome::make();
        RAASR::bd_recognizeAudioWithFilePath(path, 1537, progressInto(outcome), completionInto(outcome));
        ASSERT_TRUE(outcome->wait());
        std::lock_guard lock(outcome->mutex);
        ASSERT_FALSE(outcome->error) << outcome->error->message().toStdString();
        EXPECT_TRUE(outcome->progress.isEmpty());
        EXPECT_EQ(RAASR::bd_lyricInfoForRecognizeInfo(outcome->result.toList()).size(), 3);
    }

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3) << "the token is fetched once";
    EXPECT_EQ(pathOf(requests[0]), "/oauth/2.0/token");
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(requests[0].body.isEmpty());
    const QUrlQuery tokenQuery(
        QString::fromLatin1(requests[0].target.mid(requests[0].target.indexOf('?') + 1)));
    EXPECT_EQ(tokenQuery.queryItemValue("grant_type"), "client_credentials");
    EXPECT_EQ(tokenQuery.queryItemValue("client_id"), kClientID);
    EXPECT_EQ(tokenQuery.queryItemValue("client_secret"), kClientSecret);

    const auto& recognize = requests[1];
    EXPECT_EQ(pathOf(recognize), "/pro_api");
    EXPECT_EQ(recognize.headers.value("content-type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(recognize.body).object();
    EXPECT_EQ(body["format"].toString(), "pcm");
    EXPECT_EQ(body["rate"].toString(), "16000");
    EXPECT_EQ(body["channel"].toString(), "1");
    EXPECT_EQ(body["token"].toString(), "tok-2468");
    EXPECT_EQ(body["dev_pid"].toInt(), 1537);
    EXPECT_EQ(body["cuid"].toString(), AppSpecificMachineId::forThisMachine());
    const QByteArray pcm = QByteArray::fromBase64(body["speech"].toString().toLatin1());
    EXPECT_EQ(body["len"].toInteger(), pcm.size());
    EXPECT_NEAR(double(pcm.size()), 16000.0, 4096.0);
    EXPECT_EQ(requests[2].body, recognize.body);

    expectNothingSecretIn(log, {"tok-2468", "你好", body["speech"].toString().left(64)});
}

TEST_F(SpeechServicesTest, TheSecondServiceReportsItsOwnFailures)
{
    configureAll(server.url("/"));
    const QString path = makeTone("speech.wav", 0.3);
    const struct
    {
        const char* name;
        QByteArray token;
        QByteArray answer;
        QString domain;
        int code;
        int requests;
    } cases[] = {
        {"the service refuses", R"({"access_token":"tok-1","expires_in":2592000})",
         R"({"err_no":3302,"err_msg":"authentication failed."})", "authentication failed.", 3302, 2},
        // Sound is not sent without a token to send it with.
        {"no token", R"({"error":"invalid_client"})", "{}", SecondSpeechRecognition::kErrorDomain,
         SecondSpeechRecognition::NoAccessToken, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::LoopbackHttpServer service;
        set(Settings::kSecondURLKey, service.url("/").toString());
        service.setResponses("/oauth/2.0/token", {{200, c.token}});
        service.setResponses("/pro_api", {{200, c.answer}});
        const auto outcome = Outcome::make();
        RAASR::bd_recognizeAudioWithFilePath(path, 1537, {}, completionInto(outcome));
        ASSERT_TRUE(outcome->wait());
        std::lock_guard lock(outcome->mutex);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->domain, c.domain);
        EXPECT_EQ(outcome->error->code, c.code);
        EXPECT_EQ(service.requests().size(), c.requests);
    }
}

TEST_F(SpeechServicesTest, WithoutSettingsOrWithAnOpenAddressNothingIsSent)
{
    const QString path = makeTone("speech.wav", 0.3);
    const QString secure = server.url("/").toString();
    const struct
    {
        QString key;
        QString value; // empty: the setting is missing
        int service;   // 0 long audio, 1 cloud, 2 second service
    } cases[] = {
        {Settings::kLongAudioURLKey, "", 0},
        {Settings::kLongAudioAppIDKey, "", 0},
        {Settings::kLongAudioSecretKeyKey, "  ", 0},
        {Settings::kCloudURLKey, "", 1},
        {Settings::kCloudAPIKeyKey, "", 1},
        {Settings::kSecondURLKey, "", 2},
        {Settings::kSecondClientIDKey, "", 2},
        {Settings::kSecondClientSecretKey, "", 2},
        {Settings::kLongAudioURLKey, "http://speech.example.org/api/", 0},
        {Settings::kCloudURLKey, "http://speech.example.org/", 1},
        {Settings::kSecondURLKey, "http://10.0.0.1/", 2},
        {Settings::kSecondURLKey, "ftp://127.0.0.1/", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " = " + c.value.toStdString());
        configureAll(server.url("/"));
        set(c.key, c.value);
        const auto outcome = Outcome::make();
        if (c.service == 0)
            RAASR::recognizeAudioWithFilePath(path, {}, completionInto(outcome));
        else if (c.service == 1)
            RAASR::g_recognizeAudioWithFilePath(path, {}, {}, completionInto(outcome));
        else
            RAASR::bd_recognizeAudioWithFilePath(path, 1537, {}, completionInto(outcome));
        ASSERT_TRUE(outcome->wait());
        std::lock_guard lock(outcome->mutex);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->domain, Settings::kErrorDomain);
        EXPECT_EQ(outcome->error->userInfo.value(Settings::kSettingKey).toString(), c.key);
        EXPECT_TRUE(outcome->error->message().contains(c.key));
        if (c.value.trimmed().isEmpty()) {
            EXPECT_EQ(outcome->error->code, Settings::NotConfigured);
            EXPECT_TRUE(outcome->error->message().startsWith("Speech service not configured"));
        } else {
            EXPECT_EQ(outcome->error->code, Settings::InsecureAddress);
            EXPECT_FALSE(outcome->error->message().contains(c.value));
        }
    }

    // The single steps and the token ask the settings too.
    configureAll(server.url("/"));
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(Settings::kLongAudioAppIDKey);
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(Settings::kSecondClientSecretKey);
    const auto step = Outcome::make();
    RAASR::prepareWithParams({{"file_len", 5}}, completionInto(step));
    const auto token = Outcome::make();
    RAASR::bd_fetchTokenWithBlock([token](const QVariantMap&, const std::optional<platform::Error>& error) {
        std::lock_guard lock(token->mutex);
        ++token->calls;
        token->error = error;
    });
    ASSERT_TRUE(step->wait());
    ASSERT_TRUE(token->wait());
    EXPECT_EQ(step->error->code, Settings::NotConfigured);
    EXPECT_EQ(token->error->code, Settings::NotConfigured);

    vdtest::spin(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SpeechServicesTest, AServerWithACertificateNobodyVouchesForIsRefused)
{
    // A certificate for 127.0.0.1 that this computer does not trust.
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                              dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(vdtest::readFile(dir.filePath("cert.pem"))));
    ssl.setPrivateKey(QSslKey(vdtest::readFile(dir.filePath("key.pem")), QSsl::Rsa));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslServer tls;
    tls.setSslConfiguration(ssl);
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost));
    // The server hands on a connection once its handshake is through.
    int handshakes = 0;
    int secured = 0;
    QObject::connect(&tls, &QSslServer::startedEncryptionHandshake, [&] { ++handshakes; });
    QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, [&] { ++secured; });

    configureAll(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort())));
    const QString path = makeTone("speech.wav", 0.3);
    const auto outcome = Outcome::make();
    RAASR::g_recognizeAudioWithFilePath(path, "de-DE", {}, completionInto(outcome));
    ASSERT_TRUE(outcome->wait());

    std::lock_guard lock(outcome->mutex);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, SpeechRequest::kErrorDomain);
    EXPECT_EQ(outcome->error->code, int(QNetworkReply::SslHandshakeFailedError));
    EXPECT_GE(handshakes, 1) << "the client reached the server";
    EXPECT_EQ(secured, 0) << "and went no further";
}

// The cloud service's host is looked up once a process, and only once one is
// configured (a process of its own: the look-up happens once).
TEST_F(SpeechServicesTest, OnlyTheConfiguredCloudHostIsLookedUp)
{
    vdtest::LogLines log;
    RAASR::initialize();
    vdtest::spin(200);
    EXPECT_TRUE(log.containing("Enable Google API").isEmpty());

    set(Settings::kCloudURLKey, server.url("/").toString());
    RAASR::initialize();
    RAASR::initialize();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !log.containing("Enable Google API:1").isEmpty(); }));
    vdtest::spin(200);
    EXPECT_EQ(log.containing("Enable Google API").size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace

} // namespace app
