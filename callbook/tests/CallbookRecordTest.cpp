// The lookup record, the cache in front of every search, and the completion of a record from the
// reference data.

#include "callbook/LookupView.h"
#include "callbook/tests/CallbookFixture.h"
#include "logdb/QsoSources.h"
#include "platform/RtError.h"

#include <QTimer>

namespace {

using RecordTest = CallbookTest;

TEST_F(RecordTest, ResetSplitsTheCallAndTheSlashPart)
{
    struct Case {
        const char* call;
        const char* callsign;
        const char* slash;
        bool countryOK;
        bool stateOK;
    } cases[] = {
        {"", "", "", false, false},         {"/", "", "", false, false},
        {"123", "", "", false, false},      {"k1abc/p", "K1ABC", "P", true, false},
        {"VP2/K1ABC", "K1ABC", "VP2", false, false}, {"K1ABC/4", "K1ABC", "4", true, false},
        {"K1ABC/QRP", "K1ABC", "QRP", true, true},   {"K1ABC", "K1ABC", "", true, true},
        {"K1AB/W1XY", "K1AB", "W1XY", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        CallbookInfo r;
        r.sMessage1 = QStringLiteral("kept");
        r.Reset(QString::fromLatin1(c.call));
        EXPECT_EQ(r.sCallsignSupplied, QString::fromLatin1(c.call).toUpper());
        EXPECT_EQ(r.sCallsign, c.callsign);
        EXPECT_EQ(r.sCallSlash, c.slash);
        EXPECT_EQ(r.IsCountryOK(), c.countryOK);
        EXPECT_EQ(r.IsStateOK(), c.stateOK);
        EXPECT_EQ(r.xHeading, -1.0f);
        EXPECT_EQ(r.sMessage1, "kept");
    }
}

TEST_F(RecordTest, CopyInfoGivesExactlyTheSourceLines)
{
    CallbookInfo source, dest;
    source.Reset(QStringLiteral("K1ABC"));
    source.AddressRedim(3);
    for (int i = 1; i <= 3; ++i)
        source.SetAddress(i, QStringLiteral("line %1").arg(i));
    dest.Reset(QStringLiteral("W1XYZ"));
    dest.AddressRedim(5);
    source.CopyInfo(dest);
    EXPECT_EQ(Lines(dest), (QStringList{"line 1", "line 2", "line 3"}));
    EXPECT_EQ(dest.sCallsign, "K1ABC");
    EXPECT_EQ(dest.sCallsignSupplied, "W1XYZ");
    EXPECT_THROW(dest.sAddress(4), RtException);
}

// A QV5ZK service without login that knows every call: each request is one search.
class CacheTest : public CallbookTest {
protected:
    void SetUp() override
    {
        CallbookTest::SetUp();
        Info().sCallbookType = QStringLiteral("QV5ZK-XML");
        Info().sCallbookQV5ZKAddress = server.Address();
        server.handler = [this](const QString&) {
            if (delayed) {
                // Another lookup asked for while this one waits for its answer.
                QTimer::singleShot(0, [this] { nested = Lookup(QStringLiteral("W1NEST")); });
                delayed = false;
            }
            return FakeHttpServer::Xml(reply);
        };
    }
    int Searches() const { return int(server.requests.size()); }

    FakeHttpServer server;
    QByteArray reply = "<QV5ZKDatabase><data><name>Somebody</name></data></QV5ZKDatabase>";
    bool delayed = false;
    CallbookInfoRef nested;
};

TEST_F(CacheTest, FiveSlotsRoundRobin)
{
    EXPECT_TRUE(Lookup("  "));  // blanks: no search, not even with no type
    EXPECT_EQ(Searches(), 0);

    ASSERT_TRUE(Lookup("w1aaa"));
    ASSERT_TRUE(Lookup(" W1AAA "));
    EXPECT_EQ(Searches(), 1);

    for (const char* call : {"W1AAB", "W1AAC", "W1AAD", "W1AAE", "W1AAF"})
        Lookup(call);
    EXPECT_EQ(Searches(), 6);
    MCallbook::Cache& cache = MCallbook::CacheState();
    EXPECT_EQ(cache.oCallbookCache[1]->sCallsign, "W1AAF");
    Lookup("W1AAA");
    EXPECT_EQ(Searches(), 7);
    EXPECT_EQ(cache.oCallbookCache[2]->sCallsign, "W1AAA");

    // A call with a slash part never matches a slot: searched each time, a slot each time.
    Lookup("W1AAA/P");
    Lookup("W1AAA/P");
    EXPECT_EQ(Searches(), 9);
    EXPECT_EQ(cache.iCallbookCacheLast, 4);

    // Saving the set-up empties the cache; the next result takes the slot after the last one used.
    MCallbook::CallbookCacheReset();
    Lookup("W1AAB");
    EXPECT_EQ(Searches(), 10);
    EXPECT_EQ(cache.oCallbookCache[5]->sCallsign, "W1AAB");
}

TEST_F(CacheTest, ACachedAnswerCarriesTheSlashOfTheCallAskedFor)
{
    // Portable first, then the plain call from the cache: the station's state counts again. A prefix
    // first, then the plain call: its country counts again.
    const struct {
        const char* first;
        const char* plain;
    } cases[] = {{"K1ABC/P", "K1ABC"}, {"KH6/W1AW", "W1AW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const int before = Searches();
        CallbookInfoRef slashed = Lookup(c.first);
        ASSERT_TRUE(slashed);
        EXPECT_FALSE(slashed->IsStateOK());
        CallbookInfoRef plain = Lookup(c.plain);
        ASSERT_TRUE(plain);
        EXPECT_EQ(Searches(), before + 1);  // the plain call came from the cache
        EXPECT_EQ(plain->sName, "Somebody");
        EXPECT_EQ(plain->sCallSlash, "");
        EXPECT_TRUE(plain->IsCountryOK());
        EXPECT_TRUE(plain->IsStateOK());
    }
}

TEST_F(CacheTest, ResultsWithAMessageOrAFailureAreNotKept)
{
    Info().sCallbookQV5ZKAddress = FakeHttpServer::ClosedAddress();
    CallbookInfoRef first = Lookup("W1AAA");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->sMessage1.isEmpty());
    EXPECT_FALSE(MCallbook::CacheState().oCallbookCache[1]);

    // No type: the box, False, and the caller's record untouched.
    Info().sCallbookType.clear();
    CallbookInfoRef mine = first;
    EXPECT_FALSE(MCallbook::CallbookSearchCached(QStringLiteral("W1AAA"), mine));
    EXPECT_EQ(mine, first);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Callbook Search");
}

TEST_F(CacheTest, TheMainWindowHearsWhyTheCallbookGaveNothing)
{
    QsoSources::CallbookFacts facts;
    EXPECT_TRUE(QsoSources::CallbookSearchCached(QStringLiteral("W1AAA"), facts));
    EXPECT_EQ(facts.sName, "Somebody");
    Info().sCallbookQV5ZKAddress = FakeHttpServer::ClosedAddress();
    EXPECT_FALSE(QsoSources::CallbookSearchCached(QStringLiteral("W1AAB"), facts));
    EXPECT_EQ(facts.sProblem, "Can't reach the callbook service to look up W1AAB");
}

TEST_F(CacheTest, ALookupDuringTheWaitIsToldTheCallbookIsBusy)
{
    delayed = true;
    CallbookInfoRef outer = Lookup("W1AAA");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->sName, "Somebody");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->iProblem, CallbookInfo::Busy);
    EXPECT_FALSE(nested->sMessage1.isEmpty());
    EXPECT_EQ(Searches(), 1);
    Lookup("W1NEST");  // the busy answer was not kept
    EXPECT_EQ(Searches(), 2);
}

TEST_F(CacheTest, CompletionAddsCountryProvinceAndBearing)
{
    Tavo::Get().iMyCountryIndex = MPrefixes::CallsignToPrefixIndex(QStringLiteral("K1ABC"));
    ASSERT_GT(Tavo::Get().iMyCountryIndex, 0);
    // A Canadian answer with no state: the province comes from the second line, not the first.
    reply = "<QV5ZKDatabase><data><name>Ontario Joe</name><street1>12 Bay St</street1><city>Toronto ON</city>"
            "</data></QV5ZKDatabase>";
    CallbookInfoRef r = Lookup("VE3ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sState, "ON");
    EXPECT_EQ(r->sCountry, "Canada");
    EXPECT_EQ(Lines(*r).last(), "Toronto ON");  // no country line for a service
    EXPECT_GE(r->xHeading, 0.0f);
    EXPECT_GT(r->xDistance, 0.0f);

    // An unknown type searches nothing; only country and bearing come from the call.
    Info().sCallbookType = QStringLiteral("NONSUCH");
    r = Lookup("G4ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->iAddressCount(), 0);
    EXPECT_GT(r->iPrefixIndex, 0);
    EXPECT_GE(r->xHeading, 0.0f);
    EXPECT_EQ(r->sCountry, "");

    // A station of the home country with no position of its own has no heading or distance, and the
    // lookup window's caption shows none.
    r = Lookup("W1AW");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->xHeading, -1.0f);
    EXPECT_EQ(r->xDistance, -1.0f);
    EXPECT_FALSE(LookupView::Caption(*r, false).contains(QLatin1String("Heading")));
    EXPECT_FALSE(LookupView::Caption(*r, false).contains(QLatin1String("Distance")));
}

}  // namespace
