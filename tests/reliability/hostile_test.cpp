// Hostile input: texts with quotes, semicolons, NUL bytes, bytes that are not UTF-8,
// non-ASCII text and maximal lengths come back through the managers unchanged; texts over
// their limits are refused by a contract check, never cut short; parameter lists that
// would not read back are found before writing; rows that another program wrote against
// the rules are database errors; failed opens show no password; new database files are
// private; the fuzz corpus replays.
#include "reltest.hpp"

#include "db/keldmask.hpp"
#include "fuzz/rowfuzz.hpp"
#include "kernel/kelkcon.hpp"
#include "kernel/kelktrc.hpp"
#include "objects/kelmtlpc.hpp"

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace {

KelString B(std::string const& bytes) { return KelString(bytes); }

// Texts of at most 32 bytes that a careless layer would mangle.
std::vector<std::string> HostileNames()
{
    return {"O'Brien",
            "\"quoted\" and ''doubled''",
            "semi;colon;--",
            std::string("nu\0l", 4),
            "nu",
            "Zo\xc3\xab \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe6\x9d\xb1\xe4\xba\xac",
            "'); DROP TABLE kel_person; --",
            "back\\slash\\' $1 ?1 :x",
            "tab\tnew\nline\r",
            std::string("\xff\xfe\x80\x00 not utf-8", 15),
            "bob",
            "bob ",
            "Bob",
            std::string(32, 'x')};
}

// Every byte value, many times over.
std::string EveryByte(std::size_t length)
{
    std::string s(length, '\0');
    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return s;
}

class Hostile : public AdminDatabaseTest {};

TEST_P(Hostile, StaffNamesAndTextsSurviveUnchangedAndStayDistinct)
{
    std::vector<std::string> const names = HostileNames();
    std::string const description = EveryByte(64 * 1024);
    KelTOMForPersons& persons = tom->ForPersons();
    db->Begin();
    for (std::string const& name : names) {
        KelPersonData& person = persons.Create(KelTOMForPersonParms::CreateInpParm(B(name)));
        person.SetSystemGroup(B(name.substr(0, 8)));
        person.SetFirstName(B(name));
        person.SetDescription(B(description + name));
        persons.Save(person);
    }
    // A system locked by the person with the most quotes in the name.
    KelPersonData const& holder = persons.MaterializeForRead({}, B(names[6]));
    KelSystemData& system =
        tom->ForSystems().Create(KelTOMForSystemParms::CreateInpParm(KelSystemID(S("SYS1"), S("GRP1"))));
    system.SetLockholderOID(holder.OID());
    system.SetLockholder(KelUserID(B(names[6]), S("GRP1")));
    tom->ForSystems().Save(system);
    Commit();

    db->Begin();
    std::vector<KelPersonData const*> all;
    persons.MaterializeAllForRead({}, all);
    EXPECT_EQ(all.size(), names.size()) << "two names met in one row";
    for (std::string const& name : names) {
        KelPersonData const& person = persons.MaterializeForRead({}, B(name));
        EXPECT_EQ(person.Name().Str(), name);
        EXPECT_EQ(person.FirstName().Str(), name);
        EXPECT_EQ(person.SystemGroup().Str(), name.substr(0, 8));
        EXPECT_EQ(person.Description().Length(), std::int32_t(description.size() + name.size()));
        EXPECT_TRUE(person.Description().Str() == description + name) << "the description of " << name << " changed";
    }
    Commit();

    db->Begin();
    std::vector<KelEntity> locked;
    tom->ForSystems().Search(locked, KelUserID(B(names[6]), S("GRP1")), KelEntityType::System);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_EQ(locked[0].SystemID(), KelSystemID(S("SYS1"), S("GRP1")));
    locked.clear();
    tom->ForSystems().Search(locked, KelUserID(S("'); DROP TABLE kel_person"), S("GRP1")), KelEntityType::System);
    EXPECT_TRUE(locked.empty());
    tom->ForSystems().Release(KelTOMForSystemParms::CreateInpParm(KelSystemID(S("SYS1"), S("GRP1"))),
                              KelUserID(B(names[6]), S("GRP1")));
    Commit();
    db->Begin();
    EXPECT_TRUE(tom->ForSystems().MaterializeForRead({}, KelSystemID(S("SYS1"), S("GRP1"))).LockholderOIDIsNull());
    Commit();
}

TEST_P(Hostile, SystemNamesAndLogTextsSurviveUnchanged)
{
    KelString const name = B(std::string("S'1;\0\xc3\xbc", 7)), group = S("G\"2%");
    KelString const user = B(std::string("u'\";\0\xe6\x9d\xb1", 8) + std::string(24, '-'));
    KelString const event = B(std::string(31, '\'') + ";");
    // Parameters without the separator, joined to exactly 1024 bytes.
    std::vector<std::string> parameters = {
        "'",    "\"", "\\", std::string("a\0b", 3), "\xce\xa9\xe6\x9d\xb1", "'), DROP TABLE kel_system_log --",
        "%s%n", ""};
    std::size_t joined = parameters.size() - 1;
    for (std::string const& p : parameters) joined += p.size();
    parameters.push_back(EveryByte(1024 - joined - 1));
    for (char& c : parameters.back())
        if (c == ';') c = ',';
    KelSystemLogRecord::Parameters list;
    for (std::string const& p : parameters) list.Append(B(p));
    std::string const description = EveryByte(1024);

    db->Begin();
    KelSystemData& system = tom->ForSystems().Create(KelTOMForSystemParms::CreateInpParm(KelSystemID(name, group)));
    system.SetQueueManager(user);
    tom->ForSystems().Save(system);
    KelOID const systemOid = system.OID();
    tom->ForSystemStates().Save(tom->ForSystemStates().Create(KelTOMForSystemStateParms::CreateInpParm(systemOid)));
    KelOID const instance = KelOID::Generate(), logOid = KelOID::Generate(), errorOid = KelOID::Generate();
    tom->ForSvrInstances().Save(tom->ForSvrInstances().Create({instance, systemOid, KelSenderType::ExecSvr}));
    KelSystemLogRecord& log = tom->ForSystemLogs().Create(KelTOMForSystemLogRecordParms::CreateInpParm(logOid));
    log = AdminLogRecord(logOid, list, name, KelUserID(user, S("GRP1")), event);
    tom->ForSystemLogs().Flush();
    KelErrorLogRecord& error = tom->ForErrorLogs().Create(KelTOMForErrorLogRecordParms::CreateInpParm(errorOid));
    error = KelErrorLogRecordBuilder(errorOid)
                .CreationTime(KelTimeStamp::Now())
                .SystemName(name)
                .SystemGroupName(group)
                .VersionNumber(1)
                .ReleaseNumber(2)
                .ModificationLevelNumber(3)
                .ComponentID(KelSenderType::ExecSvr)
                .ComponentName(user)
                .Platform(KelPlatform::Linux)
                .SystemLogID(logOid)
                .DetectionTime(KelTimeStamp::Now())
                .ErrorFile(B(std::string("f'\0;.cpp", 8) + "12345678"))
                .ErrorLine(10)
                .ErrorDescription(B(description))
                .Build();
    tom->ForErrorLogs().Flush();
    Commit();

    db->Begin();
    EXPECT_EQ(tom->ForSystems().MaterializeForRead({}, KelSystemID(name, group)).QueueManager(), user);
    EXPECT_EQ(tom->ForSystemStates().MaterializeForReadByName(name).ID(), systemOid);
    std::vector<KelSvrInstance const*> instances;
    tom->ForSvrInstances().MaterializeSvrsForRead(name, instances);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0]->ID(), instance);
    instances.clear();
    tom->ForSvrInstances().MaterializeSvrsForRead(B(std::string("S'1;", 4)), instances);
    EXPECT_TRUE(instances.empty()) << "a name cut at its NUL byte found the system";

    std::vector<KelSystemLogRecord const*> logs;
    tom->ForSystemLogs().MaterializeSystemLogRecordsForRead(name, logs);
    ASSERT_EQ(logs.size(), 1u);
    std::vector<std::string> read;
    for (KelString const& p : logs[0]->MessageParameters()) read.push_back(p.Str());
    EXPECT_TRUE(read == parameters) << "the parameters changed";
    EXPECT_EQ(logs[0]->UserID().Name(), user);
    EXPECT_EQ(logs[0]->EventIdentifier(), event);
    EXPECT_EQ(logs[0]->SystemName(), name);

    std::vector<KelErrorLogRecord const*> errors;
    tom->ForErrorLogs().MaterializeErrorLogRecordsForRead(name, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0]->ErrorDescription().Str() == description);
    EXPECT_EQ(errors[0]->ComponentName(), user);
    EXPECT_EQ(errors[0]->ErrorFile().Str(), std::string("f'\0;.cpp", 8) + "12345678");
    Commit();
}

// What does not fit its column is refused by a contract check: under the default policy
// nothing is written; where a caller lets the check go on, the text is stored whole.
// (The identifiers' own limits: the kernel tests.)
TEST_P(Hostile, OverlongTextsAreRefusedByAContractCheckNeverCutShort)
{
    std::string longParameter = EveryByte(1025);
    for (char& c : longParameter)
        if (c == ';') c = ',';
    KelSystemLogRecord::Parameters list;
    list.Append(B(longParameter));
    KelTOMForSystemLogRecords& logs = tom->ForSystemLogs();
    KelOID const refused = KelOID::Generate(), kept = KelOID::Generate();
    db->Begin();
    db->ResetStatistics();
    KelSystemLogRecord& record = logs.Create(KelTOMForSystemLogRecordParms::CreateInpParm(refused));
    record = AdminLogRecord(refused, list);
    auto e = Caught<KelContractViolation>([&] { logs.Save(record); });
    ASSERT_TRUE(e) << "1025 bytes of parameters were written";
    EXPECT_EQ(e->Condition(), "_iMessageParameters == null ? true : _messageParameters.Length() <= 1024");
    EXPECT_EQ(logs.DatabaseCalls().insert, 0u);
    logs.Drop(record);
    {
        KelContractRecorder recorder;
        logs.Create(KelTOMForSystemLogRecordParms::CreateInpParm(kept)) = AdminLogRecord(kept, list);
        logs.Flush();
        EXPECT_TRUE(recorder.Has("_iMessageParameters == null ? true : _messageParameters.Length() <= 1024"));
    }
    Commit();

    db->Begin();
    std::vector<KelSystemLogRecord const*> read;
    logs.MaterializeSystemLogRecordsForRead(S("SYS1"), read);
    ASSERT_EQ(read.size(), 1u) << "the refused record was written";
    EXPECT_EQ(read[0]->ID(), kept);
    ASSERT_EQ(read[0]->MessageParameters().Size(), 1u);
    EXPECT_EQ(read[0]->MessageParameters().begin()->Str(), longParameter) << "the parameter was cut short";
    Commit();

    // Staff and topology rows check their limits too: a 33-byte first name is refused.
    db->Begin();
    KelPersonData& person = tom->ForPersons().Create(KelTOMForPersonParms::CreateInpParm(S("longname")));
    person.SetFirstName(B(std::string(33, 'f')));
    auto refusal = Caught<KelContractViolation>([&] { tom->ForPersons().Save(person); });
    ASSERT_TRUE(refusal) << "a 33-byte first name was written";
    EXPECT_EQ(refusal->Condition(), "_iFirstName < 0 ? true : _firstName.Length() <= 32");
    EXPECT_EQ(tom->ForPersons().DatabaseCalls().insert, 0u);
    person.SetFirstName(B(std::string(32, 'f')));
    tom->ForPersons().Save(person);
    Commit();
}

// Parameters are joined with ";" and split at it again: lists that would not come back
// as given are found before anything is written; the others come back exactly.
TEST_P(Hostile, ParameterListsThatWouldNotReadBackAreFoundBeforeWriting)
{
    auto list = [](std::vector<KelString> const& parameters) {
        KelSystemLogRecord::Parameters out;
        for (KelString const& p : parameters) out.Append(p);
        return out;
    };
    EXPECT_NE(KelMessageParametersProblem(list({S("a;b"), S("c")})).find("parameter 1 contains ';'"),
              std::string::npos);
    EXPECT_NE(KelMessageParametersProblem(list({S("x"), S(";")})).find("parameter 2 contains ';'"), std::string::npos);
    EXPECT_NE(KelMessageParametersProblem(list({S("")})).find("reads back as no parameter"), std::string::npos);
    EXPECT_NE(KelMessageParametersProblem(list({S("a"), KelString()})).find("parameter 2 is null"), std::string::npos);
    std::vector<std::vector<KelString>> const good = {
        {}, {S(""), S("")}, {S("a"), S("")}, {S(""), S("b")}, {B(std::string("\0,\n", 3))}};
    KelTOMForSystemLogRecords& logs = tom->ForSystemLogs();
    db->Begin();
    for (auto const& parameters : good) {
        EXPECT_EQ(KelMessageParametersProblem(list(parameters)), "") << parameters.size();
        KelOID const oid = KelOID::Generate();
        logs.Create(KelTOMForSystemLogRecordParms::CreateInpParm(oid)) = AdminLogRecord(oid, list(parameters));
    }
    logs.Flush();
    Commit();
    db->Begin();
    std::vector<KelSystemLogRecord const*> read;
    logs.MaterializeSystemLogRecordsForRead(S("SYS1"), read);
    auto texts = [](auto const& parameters) {
        std::vector<std::string> out;
        for (KelString const& p : parameters) out.push_back(p.Str());
        return out;
    };
    std::multiset<std::vector<std::string>> wanted, got;
    for (auto const& parameters : good) wanted.insert(texts(parameters));
    for (KelSystemLogRecord const* r : read) got.insert(texts(r->MessageParameters()));
    EXPECT_TRUE(got == wanted);
    Commit();
}

// A row that another program wrote against a record's rules is a database error of its
// own category naming the table, the key and the column, not a refusal of the caller.
TEST_P(Hostile, StoredRowsThatBreakTheirRulesAreBadRows)
{
    std::unique_ptr<KelDrvConnection> other = KelDrvOpen(url);
    auto write = [&](std::string const& sql, std::function<void(KelDrvStatement&)> const& bind) {
        std::unique_ptr<KelDrvStatement> stmt = other->Prepare(sql, "");
        bind(*stmt);
        stmt->Step();
    };
    struct Case {
        std::string column;
        KelBinary value;
        std::string why;
    };
    std::vector<Case> const cases = {
        {"object_id", KelBinary("\x01\x02\x03\x04\x05", 5), "an OID of 5 bytes, not 16"},
        {"creation_time", B("2024-13-01-00.00.00.000000"), "a text of 26 bytes that is not a time"},
        {"user_id", B(std::string(33, 'u')), "a text of 33 bytes, over its limit of 32"},
        {"error_flag", KelBinary(), "a value of 70000, outside -32768 to 32767"}};  // a 16-bit member
    KelTOMForSystemLogRecords& logs = tom->ForSystemLogs();
    for (Case const& c : cases) {
        KelOID const oid = KelOID::Generate();
        db->Begin();
        logs.Create(KelTOMForSystemLogRecordParms::CreateInpParm(oid)) = AdminLogRecord(oid, {});
        logs.Flush();
        Commit();
        write("UPDATE kel_system_log SET " + c.column + " = $1", [&](KelDrvStatement& s) {
            if (c.value.IsNull())
                s.BindInt32(1, 70000);
            else
                s.BindBlob(1, c.value);
        });
        std::ostringstream key;
        key << oid;
        db->Begin();
        auto e = Caught<KelDBException>([&] {
            std::vector<KelSystemLogRecord const*> read;
            logs.MaterializeSystemLogRecordsForRead(S("SYS1"), read);
        });
        ASSERT_TRUE(e) << c.column;
        EXPECT_EQ(e->Category(), KelDBErrorCategory::BadRow);
        EXPECT_FALSE(e->IsRetryable());
        EXPECT_EQ(e->Message(), "table kel_system_log, key object_id=" +
                                    (c.column == "object_id" ? std::string("0102030405") : key.str()) + ", column " +
                                    c.column + ": " + c.why);
        db->Rollback();
        tom->TxnHasBeenCommitted();
        write("DELETE FROM kel_system_log", [](KelDrvStatement&) {});
    }
    db->Begin();
    tom->ForPersons().Save(tom->ForPersons().Create(KelTOMForPersonParms::CreateInpParm(S("short"))));
    Commit();
    write("UPDATE kel_person SET user_id = $1", [](KelDrvStatement& s) { s.BindText(1, B(std::string(40, 'p'))); });
    db->Begin();
    auto e = Caught<KelDBException>([&] {
        std::vector<KelPersonData const*> all;
        tom->ForPersons().MaterializeAllForRead({}, all);
    });
    ASSERT_TRUE(e);
    EXPECT_STREQ(KelDBErrorCategory::Name(e->Category()), "bad row");
    EXPECT_EQ(e->Message(), "table kel_person, key user_id=" + std::string(40, 'p') +
                                ", column user_id: a text of 40 bytes, over its limit of 32");
    EXPECT_EQ(e->Table(), "kel_person");
}

INSTANTIATE_TEST_SUITE_P(Databases, Hostile, testing::Values("sqlite", "postgresql"), DatabaseName);

// No message, exception text or trace line of a failed open shows the password, in any
// form the driver might quote it back.
TEST(HostileOpen, FailedOpensNeverShowThePassword)
{
    KelTraceCapture trace;
    for (std::string const url :
         {"postgresql://kel:MyRealSecret@[::1", "postgresql://kel:MyReal%ZZSecret@127.0.0.1:1/x",
          "postgres://kel:MyReal%53ecret@127.0.0.1:notaport/x", "postgresql://127.0.0.1:1/x?password=MyReal%ZZSecret",
          "host=127.0.0.1 port=notaport password=MyRealSecret",
          "host=127.0.0.1 password = 'MyReal\\' Secret' port=x"}) {
        auto e = Caught<KelDBException>([&] { KelDatabase::Open(url); });
        ASSERT_TRUE(e) << url;
        std::string const text = e->What();
        EXPECT_EQ(text.find("ecret"), std::string::npos) << text;
    }
    EXPECT_FALSE(trace.Records().empty());
    EXPECT_EQ(trace.Text().find("ecret"), std::string::npos) << trace.Text();
    EXPECT_EQ(KelDBMaskPasswords("x \"postgresql://u:p%40ss@h\" y", ""), "x \"postgresql://u:***@h\" y");
    EXPECT_EQ(KelDBMaskPasswords("bad: p@ss", "postgresql://u:p%40ss@h"), "bad: ***");
}

// A new database file is readable and writable by its owner only, whatever the umask,
// and so are its -wal and -shm files; an existing file keeps its mode.
TEST(HostileFile, NewDatabaseFilesArePrivate)
{
    std::string const path = testing::TempDir() + "kelhostile_" + std::to_string(getpid()) + ".db";
    auto mode = [](std::string const& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    auto remove = [&] {
        for (char const* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    };
    mode_t const before = ::umask(0);
    for (mode_t mask : {mode_t(0), mode_t(022)}) {
        remove();
        ::umask(mask);
        {
            std::unique_ptr<KelDatabase> db = KelDatabase::Open("sqlite:" + path);
            db->CreateSchema();
            EXPECT_EQ(mode(path), 0600u) << "umask " << mask;
            EXPECT_EQ(mode(path + "-wal"), 0600u) << "umask " << mask;
            EXPECT_EQ(mode(path + "-shm"), 0600u) << "umask " << mask;
        }
        ::chmod(path.c_str(), 0644);
        KelDatabase::Open("sqlite:" + path)->CreateSchema();
        EXPECT_EQ(mode(path), 0644u) << "an existing file changed its mode";
    }
    ::umask(before);
    remove();
}

// The corpus of the fuzz target and as many inputs again of random bytes (the same on
// every run): every input converts without a crash, a sanitizer report or a round-trip
// difference, and checked round trips of every kind are reached.
TEST(FuzzCorpus, ReplaysWithoutADifference)
{
    std::filesystem::path const corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    KelFuzzRowTarget target;
    std::size_t inputs = 0, differences = 0;
    std::string first;
    auto run = [&](std::uint8_t const* data, std::size_t size, std::string const& name) {
        std::string const difference = target.Run(data, size);
        ++inputs;
        if (difference.empty()) return;
        if (differences++ == 0) first = name + ": " + difference;
    };
    for (auto const& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        run(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size(), entry.path().filename().string());
    }
    EXPECT_GT(inputs, 100u);
    std::mt19937 random(20240601);
    for (int i = 0; i < RelScaled(20000); ++i) {
        std::vector<std::uint8_t> bytes(random() % 3000);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        run(bytes.data(), bytes.size(), "random input " + std::to_string(i));
    }
    EXPECT_EQ(differences, 0u) << "first: " << first;
    for (int kind = 0; kind < 5; ++kind) EXPECT_GT(target.RoundTrips(kind), 0u) << "kind " << kind;
    EXPECT_EQ(KelContract::Policy(), KelContractPolicy::Throw) << "the replay left the checks going on";
}

}  // namespace
