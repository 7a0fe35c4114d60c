#include "ScratchCatalog.h"
#include "catalog/CatalogEditing.h"
#include "catalog/CatalogError.h"
#include "catalog/CatalogFile.h"
#include "catalog/DisplayRules.h"
#include "catalog/Schema.h"
#include "cataloguing/VolumeIdentity.h"
#include "platform/CatalogLocation.h"
#include "support/CatalogBuilder.h"
#include "support/FileTree.h"

#include <gtest/gtest.h>

using namespace kestro;
using test::PrivatePostgres;

namespace {

// A hosted catalog made afresh, open for reading and writing.
struct HostedScratch {
    QString uri = [] {
        const QString made = PrivatePostgres::instance().createDatabase();
        createHostedCatalog(made);
        return made;
    }();
    Database db = Catalog(uri, OpenMode::SharedReadWrite).open();
};

QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CatalogError& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

TEST(CatalogLocation, AUriIsShownWithoutItsPasswordAndAPathAsItIs) {
    const std::pair<QString, QString> cases[] = {
        {"/home/a/My Disks.mdb", "/home/a/My Disks.mdb"},
        {"postgresql://ann@server:5432/media", "postgresql://ann@server:5432/media"},
        {"postgresql://ann:s3cr%40t@server/media", "postgresql://ann@server/media"},
        {"postgres://ann:pw@server:5432/media?sslmode=require",
         "postgres://ann@server:5432/media?sslmode=require"},
        {"postgresql://server/media?password=pw&sslmode=require",
         "postgresql://server/media?sslmode=require"},
        {"postgresql://server/media?sslmode=require&password=pw",
         "postgresql://server/media?sslmode=require"},
        {"postgresql://server:5432/media", "postgresql://server:5432/media"},
    };
    for (const auto& [location, shown] : cases) {
        EXPECT_EQ(locationForDisplay(location), shown);
        EXPECT_EQ(isHostedLocation(location), location.startsWith("postgres"));
    }
}

TEST(HostedCatalog, OnlyAnEmptyDatabaseBecomesACatalogAndOnlyACatalogOpens) {
    PrivatePostgres& server = PrivatePostgres::instance();
    const QString uri = server.createDatabase();
    EXPECT_TRUE(failureOf([&] {
                    Catalog(uri, OpenMode::SharedReadWrite).open();
                }).contains("holds no Kestro Pro catalog"));
    createHostedCatalog(uri);
    EXPECT_TRUE(failureOf([&] { createHostedCatalog(uri); }).contains("already holds a catalog"));
    EXPECT_EQ(
        NullToEmpty(Catalog(uri, OpenMode::SharedReadWrite).open().scalar("SELECT name FROM Name")),
        "Kestro Catalog");

    const QString latin1 = uri.section('/', 0, -2) + "/latin1";
    server.run("postgres", "CREATE DATABASE latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                           "TEMPLATE template0");
    EXPECT_TRUE(failureOf([&] { createHostedCatalog(latin1); }).contains("is not UTF-8"));

    const QString nowhere = uri.section('/', 0, -2) + "/nowhere";
    const QString message = failureOf([&] { Catalog(nowhere, OpenMode::SharedReadWrite).open(); });
    EXPECT_TRUE(message.contains("cannot be opened")) << message.toStdString();
    EXPECT_TRUE(message.contains("\"nowhere\" does not exist")) << message.toStdString();
}

TEST(HostedCatalog, ALostConnectionIsACatalogErrorAndTheWorkOfItsTransactionIsGone) {
    HostedScratch c;
    const qint64 backend = std::get<qint64>(c.db.scalar("SELECT pg_backend_pid()"));
    {
        Database::Transaction transaction(c.db);
        c.db.execute("UPDATE Name SET name = 'half done'");
        PrivatePostgres::instance().run(
            "postgres", QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
        const QString message = failureOf([&] { c.db.execute("UPDATE Name SET name = 'more'"); });
        EXPECT_TRUE(message.contains("connection to the hosted catalog")) << message.toStdString();
        EXPECT_TRUE(message.contains("was lost")) << message.toStdString();
        EXPECT_THROW(transaction.commit(), CatalogError);
    }
    EXPECT_EQ(NullToEmpty(
                  Catalog(c.uri, OpenMode::SharedReadWrite).open().scalar("SELECT name FROM Name")),
              "Kestro Catalog");
}

TEST(HostedCatalog, AReadTransactionSeesOneStateWhileAnotherClientWrites) {
    HostedScratch c;
    const Database other = Catalog(c.uri, OpenMode::SharedReadWrite).open();
    Database::ReadTransaction reading(c.db);
    EXPECT_EQ(NullToEmpty(c.db.scalar("SELECT name FROM Name")), "Kestro Catalog");
    other.execute("UPDATE Name SET name = ?1", "renamed");
    EXPECT_EQ(NullToEmpty(c.db.scalar("SELECT name FROM Name")), "Kestro Catalog");
    EXPECT_THROW(c.db.execute("UPDATE Name SET name = 'x'"), CatalogError);
}

TEST(HostedCatalog, ASecondRunOfAVolumeIsRefusedWhileTheFirstGoesOn) {
    HostedScratch c;
    QTemporaryDir home, disk;
    test::makeFile(disk.path(), "a.txt", 1);
    const QString volume = test::catalogFolder(home.path(), c.uri, disk.path(), "Disk", 'V');
    {
        // What the run of another machine holds until it commits.
        Database::Transaction otherRun(c.db);
        c.db.execute("SELECT pg_advisory_xact_lock(?1, hashtext(?2))", schema::kApplicationId,
                     volume);
        try {
            test::catalogFolder(home.path(), c.uri, disk.path(), "Disk", 'V');
            ADD_FAILURE() << "the second run went on";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString(e.what()).contains("Another machine is cataloguing the volume "
                                                   "Disk"))
                << e.what();
        }
    }
    test::makeFile(disk.path(), "b.txt", 1);
    EXPECT_EQ(test::catalogFolder(home.path(), c.uri, disk.path(), "Disk", 'V'), volume);
    EXPECT_EQ(std::get<qint64>(c.db.scalar("SELECT count(*) FROM " +
                                           quoteIdentifier(schema::filesTable(volume)))),
              2);
}

TEST(HostedCatalog, ANewVolumeTakesNoIdentifierAnotherMachineIsMarkingAVolumeWith) {
    HostedScratch c;
    QTemporaryDir home, disk;
    test::makeFile(disk.path(), "a.txt", 1);
    // Another machine marks new volumes with the identifiers of this second
    // and the next ones; its runs have not committed.
    const QDateTime now = CurrentLocalTime();
    QStringList reserved;
    for (int second = 0; second < 10; ++second) {
        reserved << MakeVolumeId(now.addSecs(second));
        c.db.execute("SELECT pg_advisory_lock(?1, hashtext(?2))", schema::kApplicationId,
                     reserved.back());
    }
    const QString volume = test::catalogFolder(home.path(), c.uri, disk.path(), "Disk", 'V');
    EXPECT_FALSE(reserved.contains(volume)) << volume.toStdString();
}

TEST(HostedCatalog, ItsStampChangesWithEveryCommittedChangeOfAnyClientAndOnlyThen) {
    HostedScratch c;
    const Catalog catalog(c.uri, OpenMode::ExclusiveReadOnly);
    const Database other = Catalog(c.uri, OpenMode::SharedReadWrite).open();
    const struct {
        const char* what;
        std::function<void()> action;
        bool changes;
    } cases[] = {
        {"a read",
         [&] {
             Database::ReadTransaction reading(other);
             other.tableNames();
         },
         false},
        {"a transaction that only reads",
         [&] {
             Database::Transaction t(other);
             NextCategoryKey(other);
             t.commit();
         },
         false},
        {"a change rolled back",
         [&] {
             Database::Transaction t(other);
             AddCategory(other, "gone");
         },
         false},
        {"a change made alone", [&] { RenameCatalog(other, "renamed"); }, true},
        {"a change in a transaction", [&] { AddCategory(other, "Games"); }, true},
        {"a statement that changes no row",
         [&] { other.execute("UPDATE categories SET category = 'x' WHERE \"key\" = 99"); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QByteArray before = catalog.stamp();
        ASSERT_FALSE(before.isEmpty());
        each.action();
        EXPECT_EQ(catalog.stamp() != before, each.changes);
    }

    // A catalog made before the count has no stamp, and its changes commit
    // all the same; Compact gives it the count.
    other.executeScript("DROP TABLE kestro_commits;");
    EXPECT_TRUE(catalog.stamp().isEmpty());
    EXPECT_NO_THROW(AddCategory(other, "Old disks"));
    compactCatalog(Catalog(c.uri, OpenMode::SharedReadWrite));
    EXPECT_FALSE(catalog.stamp().isEmpty());
}
