#include "logwindow/LogFields.h"

#include <cstring>

namespace LogFields {

namespace {
using M = Member;
constexpr const char* kTop = "FrameTop";
constexpr const char* kTimeOff = "FrameTimeOff";
constexpr const char* kLocation = "FrameLocation";
constexpr const char* kSatellite = "FrameSatellite";
constexpr const char* kLog = "FrameLog";
constexpr const char* kAddress = "FrameAddress";
constexpr const char* kStation = "FrameStation";
constexpr const char* kQSO = "QSOInfo";
constexpr const char* kAwards = "AwardsInfo";
constexpr const char* kAddressTag = "AddressInfo";
constexpr const char* kStationTag = "StationInfo";

const std::array<Field, kCount> kTable = {{
    {"DateText", 0, "Date", kTop, "", M::Date, 8},
    {"TimeText", 0, "Time", kTop, "", M::Time, 4},
    {"TimeOffText", 0, "Time Off", kTimeOff, "", M::TimeOff, 4},
    {"CallText", 0, "Call", kTop, "", M::Call, 15},
    {"FreqText", 0, "Freq", kTop, "", M::Freq, 9},
    {"RSTOutText", 0, "RST Out", kTop, "", M::RSTOut, 7},
    {"RSTInText", 0, "RST In", kTop, "", M::RSTIn, 7},
    {"ModeText", 0, "Mode", kTop, "", M::Mode, 8},
    {"PowerText", 0, "Power", kTop, "", M::Power, 8},
    {"QTHText", 0, "QTH", kLocation, kQSO, M::QTH, 40},
    {"CountyText", 0, "County", kLocation, kQSO, M::County, 35},
    {"StateText", 0, "State/Province", kLocation, kQSO, M::State, 4},
    {"PrefixText", 0, "Country", kLocation, "", M::Prefix, 7},
    {"CountryText", 0, nullptr, kLocation, "", M::Country, 30},
    {"ZoneText", 0, "Zone", kLocation, "", M::Zone, 2},
    {"GridText", 0, "Grid", kLocation, "", M::Grid, 8},
    {"IOTAText", 0, "IOTA", kLocation, kQSO, M::IOTA, 8},
    {"SatelliteNameText", 0, "Sat  Name ", kSatellite, "", M::SatName, 0},
    {"SatelliteModeText", 0, "Sat  Mode ", kSatellite, "", M::SatMode, 0},
    {"ContestOutText", 0, "Test Out ", kSatellite, "", M::ContestOut, 0},
    {"ContestInText", 0, "Test  In   ", kSatellite, "", M::ContestIn, 0},
    {"NameText", 0, "Name", kLog, kQSO, M::Name, 40},
    {"NotesText", 0, "Notes", kLog, kQSO, M::Notes, 100},
    {"QSLSentText", 0, "QSL Sent", kLog, kQSO, M::QSLSent, 8},
    {"QSLRcvdText", 0, "QSL Rcvd", kLog, kQSO, M::QSLRcvd, 8},
    {"LOTWSentText", 0, "LoTW Sent", kLog, kQSO, M::LOTWSent, 8},
    {"LOTWRcvdText", 0, "LoTW Rcvd", kLog, kQSO, M::LOTWRcvd, 8},
    {"eQSLSentText", 0, "eQSL Sent", kLog, kQSO, M::eQSLSent, 8},
    {"eQSLRcvdText", 0, "eQSL Rcvd", kLog, kQSO, M::eQSLRcvd, 8},
    {"QSLViaText", 0, "QSL Via", kLog, kQSO, M::QSLVia, 40},
    {"AddressText", 1, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 2, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 3, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 4, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 5, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AwardText", 1, "Submit", "FrameAward(0)", kAwards, M::Award, 8},
    {"AwardText", 2, "Accept", "FrameAward(0)", kAwards, M::Award, 8},
    {"AwardText", 3, "Reject", "FrameAward(0)", kAwards, M::Award, 8},
    {"AwardText", 4, "Submit", "FrameAward(1)", kAwards, M::Award, 8},
    {"AwardText", 5, "Accept", "FrameAward(1)", kAwards, M::Award, 8},
    {"AwardText", 6, "Reject", "FrameAward(1)", kAwards, M::Award, 8},
    {"AwardText", 7, "Submit", "FrameAward(2)", kAwards, M::Award, 8},
    {"AwardText", 8, "Accept", "FrameAward(2)", kAwards, M::Award, 8},
    {"AwardText", 9, "Reject", "FrameAward(2)", kAwards, M::Award, 8},
    {"StationCallText", 0, "Station Call", kStation, kStationTag, M::MyCallsign, 15},
    {"StationOperatorText", 0, "Op Call", kStation, kStationTag, M::MyOperator, 15},
    {"StationLatitudeText", 0, "Lat", kStation, kStationTag, M::MyLatitude, 30},
    {"StationLongitudeText", 0, "Long", kStation, kStationTag, M::MyLongitude, 30},
    {"StationCityText", 0, "City", kStation, kStationTag, M::MyCity, 40},
    {"StationCountyText", 0, "County", kStation, kStationTag, M::MyCounty, 20},
    {"StationStateText", 0, "State/Prov.", kStation, kStationTag, M::MyState, 4},
    {"StationPrefixText", 0, "Country", kStation, kStationTag, M::MyPrefix, 7},
    {"StationCountryText", 0, nullptr, kStation, kStationTag, M::MyCountry, 30},
    {"StationCQZoneText", 0, "CQ Zone", kStation, kStationTag, M::MyCQZone, 2},
    {"StationITUZoneText", 0, "ITU Zone", kStation, kStationTag, M::MyITUZone, 2},
    {"StationGridText", 0, "Grid", kStation, kStationTag, M::MyGrid, 8},
    {"StationIOTAText", 0, "IOTA", kStation, kStationTag, M::MyIOTA, 8},
}};
}  // namespace

const std::array<Field, kCount>& Table()
{
    return kTable;
}

int FrameOfTag(const char* tag)
{
    if (!tag)
        return 0;
    if (std::strcmp(tag, kQSO) == 0)
        return 1;
    if (std::strcmp(tag, kAwards) == 0)
        return 2;
    if (std::strcmp(tag, kAddressTag) == 0)
        return 3;
    if (std::strcmp(tag, kStationTag) == 0)
        return 4;
    return 0;
}

}  // namespace LogFields
