// What each model of the rig table tunes, from the makers' published receive ranges. A reading outside
// them is a reply the radio did not mean; so the spans lean wide where a range is uncertain (a low end of
// 30 kHz where it may lie higher), since a span too narrow would refuse a real reading. A make whose
// radios show a transverter's frequency (Elecraft, Flex) tunes whatever the transverter does, and has none.

#include "rig/RigCommandSets.h"

#include <initializer_list>

namespace RigCommandSets {

namespace {

using Span = RigCodec::FrequencySpan;

constexpr int64_t MHz(double mhz)
{
    return int64_t(mhz * 1e6 + 0.5);
}

struct ModelSpans {
    const char* make;
    std::initializer_list<const char*> models;  // upper case, as the rig port holds them
    std::initializer_list<std::pair<double, double>> mhz;
};

// The general-coverage HF radios, and those with 6 m or more besides.
const ModelSpans kModels[] = {
    {"ALINCO", {"DX-77"}, {{0.5, 30}}},
    {"ICOM", {"IC-78", "IC-707", "IC-718", "IC-728", "IC-737", "IC-738", "IC-761", "IC-775"}, {{0.03, 30}}},
    {"ICOM", {"IC-725"}, {{0.03, 33}}},
    {"ICOM", {"IC-726"}, {{0.03, 33}, {50, 54}}},
    {"ICOM", {"IC-729", "IC-736"}, {{0.03, 30}, {50, 54}}},
    {"ICOM", {"IC-731", "IC-735", "IC-751A", "IC-765", "IC-781"}, {{0.1, 30}}},
    {"ICOM", {"IC-703", "IC-756", "IC-756PRO", "IC-756PROII", "IC-756PROIII", "IC-7200", "IC-7410", "IC-7600",
              "IC-7700", "IC-7800"},
     {{0.03, 60}}},
    {"ICOM", {"IC-746", "IC-746PRO", "IC-7400"}, {{0.03, 60}, {108, 174}}},
    {"ICOM", {"IC-706", "IC-706MKII"}, {{0.03, 200}}},
    {"ICOM", {"IC-706MKIIG", "IC-7000", "IC-7100"}, {{0.03, 200}, {400, 470}}},
    {"ICOM", {"IC-821"}, {{136, 174}, {430, 450}}},
    {"ICOM", {"IC-9100"}, {{0.03, 60}, {136, 174}, {420, 480}, {1240, 1320}}},
    {"JRC", {"JST-135", "JST-145"}, {{0.1, 30}}},
    {"JRC", {"JST-245"}, {{0.1, 30}, {48, 54}}},
    {"KENWOOD", {"TS-570"}, {{0.5, 60}}},
    {"KENWOOD", {"TS-2000"}, {{0.03, 60}, {118, 174}, {220, 512}, {1240, 1300}}},
    {"TENTEC", {"535 ARGONAUT-II", "516 ARGONAUT-V", "538 JUPITER", "565 ORION", "585 PARAGON-I", "586 PARAGON-II"},
     {{0.1, 30}}},
    {"TENTEC", {"539 ARGONAUT-VI", "536 DELTA-II", "599 EAGLE", "563 OMNI-VI", "588 OMNI-VII"}, {{0.1, 30}, {50, 54}}},
    {"YAESU", {"FT-747", "FT-757GXII", "FT-840", "FT-890", "FT-900", "FT-980", "FT-990", "FT-1000", "FT-1000D (OLD)",
               "FT-1000D (NEW)", "FT-1000MP"},
     {{0.1, 30}}},
    {"HEATH", {"SB-1400"}, {{0.1, 30}}},
    {"YAESU", {"FT-920"}, {{0.1, 30}, {48, 56}}},
    {"YAESU", {"FT-767"}, {{0.1, 30}, {50, 54}, {144, 148}, {430, 450}}},
    {"YAESU", {"FT-100"}, {{0.1, 970}}},
    {"YAESU", {"FT-817", "FT-857", "FT-897"}, {{0.1, 56}, {76, 154}, {420, 470}}},
    {"YAESU", {"FT-847"}, {{0.1, 30}, {36, 76}, {108, 174}, {420, 512}}},
    {"YAESU", {"FT-450", "FT-950", "FT-1200", "FT-3000"}, {{0.03, 56}}},
    {"YAESU", {"FT-2000", "FT-5000", "FT-9000"}, {{0.03, 60}}},
};

}  // namespace

QList<RigCodec::FrequencySpan> ModelSpansOf(const QString& sMake, const QString& sModel)
{
    for (const ModelSpans& row : kModels) {
        if (sMake != QLatin1String(row.make))
            continue;
        for (const char* model : row.models) {
            if (sModel != QLatin1String(model))
                continue;
            QList<Span> spans;
            for (const auto& [low, high] : row.mhz)
                spans.append({MHz(low), MHz(high)});
            return spans;
        }
    }
    return {};
}

}  // namespace RigCommandSets
