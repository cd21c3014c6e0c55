#pragma once
// The callbook tests' common ground: the shipped reference tables (loaded once), a fresh options object,
// the callbook's links installed, an empty cache, a scripted Ui, the clock pinned and short network
// time-outs.

#include "callbook/CallbookInfo.h"
#include "callbook/MCallbook.h"
#include "callbook/tests/FakeHttpServer.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/Clock.h"
#include "platform/XmlDocument.h"
#include "refdata/MDX.h"
#include "refdata/MStates.h"
#include "refdata/tests/PrefixTestSupport.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class CallbookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folders_ = new PrefixTest::Folders(TestSupport::BinDir());
        TestSupport::ScriptedUiScope scope;
        MStates::StatesInit();
        loaded_ = MDX::DXInit();
    }
    static void TearDownTestSuite() { delete folders_; }

    void SetUp() override
    {
        ASSERT_TRUE(loaded_);
        TavoInfo::ResetCurrent();
        Tavo::Reset();
        MCallbook::LinksInstall();
        MCallbook::CallbookCacheReset();
        MCallbook::XmlClientsReset();
        MCallbook::CacheState().iCallbookCacheLast = 0;
        XmlDocument::CurrentLimits() = XmlDocument::Limits{1500, 1024 * 1024};
        Info().sBrevonVersion = QStringLiteral("6.74");
    }
    void TearDown() override
    {
        XmlDocument::CurrentLimits() = XmlDocument::Limits();
        MCallbook::CallbookCacheReset();
        TavoInfo::ResetCurrent();
    }

    static TavoInfo& Info() { return TavoInfo::Current(); }

    // A search as every caller makes it; the record, or null when the search failed.
    static CallbookInfoRef Lookup(const QString& call)
    {
        CallbookInfoRef record;
        return MCallbook::CallbookSearchCached(call, record) ? record : nullptr;
    }

    static QStringList Lines(const CallbookInfo& record)
    {
        QStringList lines;
        record.GetAddress(lines);
        return lines;
    }

    static QString DataPath(const QString& name) { return folders_->DataPath(name); }

    TestSupport::ScriptedUiScope scope;
    Clock::ScopedFixed clock{QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC)};

    static inline PrefixTest::Folders* folders_ = nullptr;
    static inline bool loaded_ = false;
};
