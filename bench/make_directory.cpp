// Writes a hospital directory file of any size in the form of the shipped Assets/data.xml:
// entries scattered uniformly over a disc around a centre, unique ids counting up from 0, and
// names that do not sort in id order.
//
//   make_directory --out FILE [--count N] [--lat DEG] [--lon DEG] [--spread-km KM] [--seed S]

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr double earthRadiusKm = 6371;
// Radius of the distance test the app uses by default, for the share the summary reports.
constexpr double defaultRadiusKm = 200;

constexpr std::array firstWords {"Lotus", "Cedar", "Banyan", "Marigold", "Sun", "Amber", "Neem",
    "Jasmine", "Coral", "Silver", "Palm", "Harbour", "Lake", "Sandal", "Ivory", "Maple", "Orchid",
    "Teak", "River", "Hill", "Meadow", "Peacock", "Tulsi", "Saffron", "Mango", "Lily", "Granite",
    "Crescent", "Pearl", "Willow", "Garnet", "Emerald", "Acacia", "Aster", "Bamboo", "Cosmos",
    "Falcon", "Horizon", "Indigo", "Kestrel"};
constexpr std::array secondWords {"Grove", "vale", "Ridge", "Heart", "meadow", "Valley", "Springs",
    "Park", "Crest", "Gate", "View", "Field", "Bay", "Point", "Haven", "Woods", "Bridge", "Court",
    "Garden", "Square", "Terrace", "Rise", "Brook", "Glen", "Harbour", "Light", "Leaf", "Stone",
    "Wind", "Dale", "Cross", "Nest", "Shore", "Peak", "Path", "Well", "Farm", "Isle", "Fort",
    "Mill"};
constexpr std::array kinds {"Hospital", "Care Centre", "Clinic", "Heart Institute",
    "Medical College", "Nursing Home", "Health City", "Speciality Hospital"};
constexpr std::array streets {"Tamarind Road", "3rd Cross", "Temple Street", "Station Road",
    "Lake View Road", "Main Road", "Ring Road", "College Road", "Market Street", "Fort Road",
    "Church Street", "Mill Road"};
constexpr std::array areas {"Hillview Layout", "Palm Meadows", "Gandhi Nagar", "Old Town",
    "Rajaji Extension", "Indira Colony", "New Market", "Civil Lines", "Lake Side", "Green Park"};
constexpr std::array cities {"Bengaluru", "Mysuru", "Hosur", "Tumakuru", "Chennai", "Vellore",
    "Salem", "Mandya", "Hassan", "Kolar", "Chitradurga", "Coimbatore", "Tirupati", "Shivamogga"};
constexpr std::array departments {"Cardiology", "Neurology", "Orthopaedics", "Paediatrics",
    "Dermatology", "ENT", "General Medicine", "Gynaecology", "Cardiac Surgery", "Oncology",
    "Nephrology", "Ophthalmology", "Psychiatry", "Urology"};
constexpr std::array doctors {"Dr. A. Rao", "Dr. M. Iyer", "Dr. S. Menon", "Dr. K. Dsouza",
    "Dr. P. Nair", "Dr. R. Kulkarni", "Dr. L. Fernandes", "Dr. V. Hegde", "Dr. N. Bhat",
    "Dr. T. Joseph", "Dr. G. Reddy", "Dr. H. Pillai", "Dr. J. Shetty", "Dr. F. Khan"};
// The shipped pictures; the third one is a GIF and its path stands on the element's line.
constexpr std::array pictures {"Assets/hosp_0.jpg", "Assets/hosp_1.jpg", "Assets/hosp_2.gif",
    "Assets/hosp_3.jpg", "Assets/hosp_4.jpg"};

struct Options
{
    const char* out = nullptr;
    long long count = 100000;
    double latitude = 12.9969291;
    double longitude = 77.536892;
    double spreadKm = 400;
    unsigned long long seed = 20240601;
};

bool parseNumber(const char* text, long long& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

bool parseNumber(const char* text, unsigned long long& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

bool parseNumber(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

int usage()
{
    std::fputs("usage: make_directory --out FILE [--count N] [--lat DEG] [--lon DEG] "
               "[--spread-km KM] [--seed S]\n",
        stderr);
    return 2;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// A uniform value in [0, 1) from the generator's raw output; the standard distributions are
// free to differ between libraries, and the file should be the same everywhere.
double unit(std::mt19937_64& random)
{
    return double(random() >> 11) * 0x1.0p-53;
}

template<typename List> const char* pick(const List& list, std::mt19937_64& random)
{
    return list[random() % list.size()];
}

// The point at distanceKm from the centre in the direction bearing (radians from north).
void destination(double latitude, double longitude, double distanceKm, double bearing,
    double& toLatitude, double& toLongitude)
{
    const double phi = radians(latitude);
    const double delta = distanceKm / earthRadiusKm;
    const double toPhi = std::asin(
        std::sin(phi) * std::cos(delta) + std::cos(phi) * std::sin(delta) * std::cos(bearing));
    const double lambda = radians(longitude)
        + std::atan2(std::sin(bearing) * std::sin(delta) * std::cos(phi),
            std::cos(delta) - std::sin(phi) * std::sin(toPhi));
    toLatitude = degrees(toPhi);
    toLongitude = std::remainder(degrees(lambda), 360.0);
}

// A bijection of 0..2^32-1, so that distinct ids give distinct names in no particular order.
std::uint32_t scramble(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

std::string hospitalName(long long id)
{
    // Twice, as one round leaves small ids with suffixes in step.
    std::uint32_t code = scramble(scramble(std::uint32_t(id)) ^ 0x5bd1e995U);
    std::string name = firstWords[code % firstWords.size()];
    code /= firstWords.size();
    // Some second words are written small, as one word with the first ("Cedarvale").
    const char* second = secondWords[code % secondWords.size()];
    code /= secondWords.size();
    if (second[0] != std::tolower(second[0]))
        name += ' ';
    name += second;
    name += ' ';
    name += kinds[code % kinds.size()];
    code /= kinds.size();
    // The rest of the code tells apart the hospitals that share the words.
    name += ' ';
    name += std::to_string(code);
    return name;
}

void appendFixed(std::string& out, double value, int decimals)
{
    char buffer[32];
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

void appendElement(std::string& out, std::string_view element, std::string_view text)
{
    out += '<';
    out += element;
    out += '>';
    out += text;
    out += "</";
    out += element;
    out += ">\n";
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--out")
            options.out = value;
        else if (flag == "--count")
            ok = parseNumber(value, options.count) && options.count >= 0
                && options.count <= 0xffffffffLL;
        else if (flag == "--lat")
            ok = parseNumber(value, options.latitude) && std::fabs(options.latitude) <= 90;
        else if (flag == "--lon")
            ok = parseNumber(value, options.longitude) && std::fabs(options.longitude) <= 180;
        else if (flag == "--spread-km")
            ok = parseNumber(value, options.spreadKm) && options.spreadKm >= 0;
        else if (flag == "--seed")
            ok = parseNumber(value, options.seed);
        else
            ok = false;
        if (!ok)
            return usage();
    }
    if (!options.out)
        return usage();

    std::FILE* file = std::fopen(options.out, "wb");
    if (!file) {
        std::fprintf(
            stderr, "make_directory: cannot write %s: %s\n", options.out, std::strerror(errno));
        return 1;
    }

    std::mt19937_64 random(options.seed);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<maintag>\n";
    long long nearby = 0;
    bool written = true;
    for (long long id = 0; id < options.count; ++id) {
        // Uniform over the disc: the distance grows with the square root.
        const double distance = options.spreadKm * std::sqrt(unit(random));
        const double bearing = 2 * std::numbers::pi * unit(random);
        double latitude = 0;
        double longitude = 0;
        destination(options.latitude, options.longitude, distance, bearing, latitude, longitude);
        if (distance < defaultRadiusKm)
            ++nearby;
        const std::string name = hospitalName(id);
        const std::string idText = std::to_string(id);

        out += "\n<hospital>\n";
        appendElement(out, "id", idText);
        // The shipped file has a start tag with a blank before its bracket.
        if (id % 7 == 1)
            out += "<name >" + name + "</name>\n";
        else
            appendElement(out, "name", name);
        appendElement(out, "address",
            std::to_string(1 + random() % 200) + " " + pick(streets, random) + ", "
                + pick(areas, random) + ", " + pick(cities, random) + " "
                + std::to_string(560001 + random() % 80000));
        std::string host = "www.";
        for (char c : name)
            host += c == ' ' ? '-' : char(std::tolower(c));
        appendElement(out, "website", host + ".example");
        appendElement(out, "phone", "080" + std::to_string(10000000 + random() % 90000000));
        const char* picture = pictures[std::size_t(id) % pictures.size()];
        if (std::size_t(id) % pictures.size() == 2)
            appendElement(out, "image", picture);
        else
            out += std::string("<image>\n") + picture + "\n</image>\n";
        // Four to seven decimals, as in the shipped entries.
        const int decimals = 4 + int(random() % 4);
        out += "<latitude>";
        appendFixed(out, latitude, decimals);
        out += "</latitude>\n<longitude>";
        appendFixed(out, longitude, decimals);
        out += "</longitude>\n";
        for (const char* facility : {"pharmacy", "ambulance", "beds", "operationtheater"})
            appendElement(out, facility, "yes");
        appendElement(out, "rating", std::to_string(1 + random() % 5));
        const std::size_t firstDepartment = random() % departments.size();
        const std::size_t secondDepartment
            = (firstDepartment + 1 + random() % (departments.size() - 1)) % departments.size();
        const std::size_t firstDoctor = random() % doctors.size();
        const std::size_t secondDoctor
            = (firstDoctor + 1 + random() % (doctors.size() - 1)) % doctors.size();
        // The & stands bare, as in the shipped file.
        appendElement(out, "dept",
            std::string("Type=") + departments[firstDepartment] + "|"
                + departments[secondDepartment] + "&Doctor=" + doctors[firstDoctor] + "|"
                + doctors[secondDoctor]);
        out += "</hospital>\n";

        if (out.size() > (1 << 20)) {
            written = written && std::fwrite(out.data(), 1, out.size(), file) == out.size();
            out.clear();
        }
    }
    out += "\n</maintag>\n";
    written = written && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_directory: writing %s failed\n", options.out);
        std::remove(options.out);
        return 1;
    }
    std::printf("%s: %lld hospitals, %lld within %.0f km of %.7f, %.7f\n", options.out,
        options.count, nearby, defaultRadiusKm, options.latitude, options.longitude);
    return 0;
}
