// The drivers: bound values come back unchanged, failed statements run again, errors are categorized.
#include "db/keldb.hpp"
#include "db/keldbexc.hpp"
#include "db/keldmask.hpp"
#include "db/keldrv.hpp"
#include "kernel/kelktrc.hpp"

#include "dbtest.hpp"
#include "testutil.hpp"

#include <climits>

namespace {

class Driver : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        std::string url = ResolveUrl(GetParam());
        if (url.empty()) GTEST_SKIP() << "KELDATOM_PG_URL is not set";
        conn = KelDrvOpen(url);
        KelDrvDialect const& d = conn->Dialect();
        conn->Execute("DROP TABLE IF EXISTS kel_drv_probe");
        conn->Execute(std::string("CREATE TABLE kel_drv_probe (id ") + d.intType + " PRIMARY KEY, n " + d.intType +
                      ", s " + d.textType + ", b " + d.oidType + ")");
    }
    std::unique_ptr<KelDrvConnection> conn;
};

TEST_P(Driver, ValuesComeBackAsBoundAndEmptyDiffersFromNull)
{
    auto insert = conn->Prepare("INSERT INTO kel_drv_probe (id, n, s, b) VALUES ($1, $2, $3, $4)", "kel_drv_probe");
    auto select = conn->Prepare("SELECT n, s, b FROM kel_drv_probe WHERE id = $1", "kel_drv_probe");
    char const bytes[] = {'\x00', '\x01', '\xff', '\x00'};
    struct Case {
        std::int32_t n;
        KelString s;
        KelBinary b;
    } const cases[] = {
        {INT32_MIN, KelString(""), KelBinary(bytes, 0)},
        {INT32_MAX, KelString("a\0b'\xe9;", 6), KelBinary(bytes, 4)},
        {-1, KelString(), KelBinary()},
    };
    int id = 0;
    for (Case const& c : cases) {
        insert->BindInt32(1, ++id);
        insert->BindInt32(2, c.n);
        insert->BindText(3, c.s);
        insert->BindBlob(4, c.b);
        EXPECT_FALSE(insert->Step());
        EXPECT_EQ(1, insert->Changes());
        insert->Reset();
    }
    id = 0;
    for (Case const& c : cases) {
        KelDrvUse use(*select);
        select->BindInt32(1, ++id);
        ASSERT_TRUE(select->Step());
        EXPECT_EQ(c.n, select->ColumnInt32(0));
        EXPECT_EQ(c.s.IsNull(), select->IsNull(1));
        EXPECT_EQ(c.s, select->ColumnText(1));
        EXPECT_EQ(c.b, select->ColumnBlob(2));
        EXPECT_FALSE(select->Step());
    }
}

TEST_P(Driver, FailedStatementIsResetAndRunsAgain)
{
    auto insert = conn->Prepare("INSERT INTO kel_drv_probe (id, n) VALUES ($1, $2)", "kel_drv_probe");
    insert->BindInt32(1, 7);
    insert->BindInt32(2, 1);
    insert->Step();
    insert->Reset();
    insert->BindInt32(1, 7);
    insert->BindInt32(2, 2);
    auto e = Caught<KelDBException>([&] { insert->Step(); });
    ASSERT_TRUE(e) << "duplicate key accepted";
    EXPECT_EQ(KelDBErrorCategory::ConstraintViolation, e->Category());
    EXPECT_FALSE(e->IsRetryable());
    EXPECT_EQ("kel_drv_probe", e->Table());
    EXPECT_NE(std::string::npos, e->Statement().find("INSERT INTO kel_drv_probe"));
    if (conn->Type() == KelDBType::PostgreSQL) {
        EXPECT_EQ("23505", e->SqlState());
    }
    insert->BindInt32(1, 8);
    insert->BindInt32(2, 3);
    EXPECT_FALSE(insert->Step());
    EXPECT_EQ(1, insert->Changes());
    insert->Reset();

    e = Caught<KelDBException>([&] { conn->Prepare("SELEC nothing", "kel_drv_probe"); });
    ASSERT_TRUE(e) << "bad SQL prepared";
    EXPECT_EQ(KelDBErrorCategory::Other, e->Category());

    if (conn->Type() != KelDBType::PostgreSQL) return;
    // Updating a row another session changed since the snapshot: a retryable serialization failure.
    std::unique_ptr<KelDrvConnection> other = KelDrvOpen(ResolveUrl(GetParam()));
    conn->Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
    conn->Execute("SELECT n FROM kel_drv_probe");
    other->Execute("UPDATE kel_drv_probe SET n = 4 WHERE id = 8");
    auto update = conn->Prepare("UPDATE kel_drv_probe SET n = $1 WHERE id = 8", "kel_drv_probe");
    update->BindInt32(1, 5);
    e = Caught<KelDBException>([&] { update->Step(); });
    ASSERT_TRUE(e) << "a lost update went through";
    EXPECT_EQ("40001", e->SqlState());
    EXPECT_EQ(KelDBErrorCategory::DeadlockOrLockTimeout, e->Category());
    EXPECT_TRUE(e->IsRetryable());
    update->Reset();
    conn->Execute("ROLLBACK");
}

INSTANTIATE_TEST_SUITE_P(Databases, Driver, testing::Values("sqlite::memory:", "postgresql"), DatabaseName);

// Bad URLs raise categorized errors (0: any); no text or trace line of a failed open shows the password.
TEST(DriverOpen, BadUrlsRaiseCategorizedErrorsThatNeverShowThePassword)
{
    KelTraceCapture trace;
    std::pair<char const*, KelDBErrorCategory::Type> const cases[] = {
        {"mysql://somewhere", KelDBErrorCategory::Other},
        {"sqlite:/nonexistent-directory/x.db", KelDBErrorCategory::ConnectionLost},
        {"postgresql://kel:MyRealSecret@127.0.0.1:1/none?connect_timeout=2", KelDBErrorCategory::ConnectionLost},
        {"postgresql://kel:MyRealSecret@[::1", {}},
        {"postgresql://kel:MyReal%ZZSecret@127.0.0.1:1/x", {}},
        {"postgres://kel:MyReal%53ecret@127.0.0.1:notaport/x", {}},
        {"postgresql://127.0.0.1:1/x?password=MyReal%ZZSecret", {}},
        {"host=127.0.0.1 port=notaport password=MyRealSecret", {}},
        {"host=127.0.0.1 password = 'MyReal\\' Secret' port=x", {}}};
    for (auto const& [url, category] : cases) {
        auto e = Caught<KelDBException>([&] { KelDatabase::Open(url); });
        ASSERT_TRUE(e) << url;
        EXPECT_TRUE(!category || category == e->Category()) << url << ": " << e->What();
        EXPECT_TRUE(url[0] != 's' || e->Message().find(url + 7) != std::string::npos) << e->Message();  // the file
        EXPECT_EQ(e->What().find("ecret"), std::string::npos) << e->What();
    }
    EXPECT_FALSE(trace.Records().empty());
    EXPECT_EQ(trace.Text().find("ecret"), std::string::npos) << trace.Text();
    EXPECT_EQ(KelDBMaskPasswords("x \"postgresql://u:p%40ss@h\" y", ""), "x \"postgresql://u:***@h\" y");
    EXPECT_EQ(KelDBMaskPasswords("bad: p@ss", "postgresql://u:p%40ss@h"), "bad: ***");
}

}  // namespace
