/*
 * Answers address, area, payment and order requests from the loaded sample, so load comes before
 * install. Two things change while the server runs: the address books and the charge number. Both
 * are made in install and held by its handlers, not by this object, so a second install starts
 * them afresh. The address requests carry JSON bodies; the area and package requests are read
 * through formValues and the charge request through decryptChargeBody.
 */
#include "tests/support/SampleOrders.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;
using Request = FakeSchoolServer::Request;

Json sampleOrderAnswer(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

// The address books of the accounts, each started from the sample's list on its first request.
class AddressBooks {
public:
    explicit AddressBooks(Json sample) : m_sample(std::move(sample)) { }

    Json page(const std::string& account, long long pageNo)
    {
        // The lock lasts for the whole method because book refers into m_books. bookOf and keep
        // take no lock themselves, so their callers must hold it.
        std::lock_guard lock(m_mutex);
        const Json& book = bookOf(account);
        Json page = Json::array();
        // Page 0 or less ends here, before the subtraction below could wrap to a huge unsigned
        // index. Page 2 starts at index 10 and runs to 19, or to the end of a shorter book.
        if (pageNo < 1)
            return page;
        const std::size_t from = static_cast<std::size_t>(pageNo - 1) * SampleOrders::kPageSize;
        for (std::size_t i = from; i < book.size() && i < from + SampleOrders::kPageSize; ++i)
            page.push_back(book[i]);
        return page;
    }
    Json defaults(const std::string& account)
    {
        std::lock_guard lock(m_mutex);
        Json found = Json::array();
        // 0 marks a default address and 1 an ordinary one.
        for (const auto& record : bookOf(account))
            if (json::integerValue(record, "isDefault") == 0)
                found.push_back(record);
        return found;
    }
    long long add(const std::string& account, Json record)
    {
        std::lock_guard lock(m_mutex);
        // The id is set before keep copies it, and replaces one sent by the client. New ids start
        // at 601, and one counter serves all accounts, so two accounts do not get the same new id.
        record["id"] = ++m_lastId;
        keep(bookOf(account), std::move(record), true);
        return m_lastId;
    }
    bool modify(const std::string& account, Json record)
    {
        std::lock_guard lock(m_mutex);
        return keep(bookOf(account), std::move(record), false);
    }
    bool remove(const std::string& account, long long id)
    {
        std::lock_guard lock(m_mutex);
        Json& book = bookOf(account);
        for (std::size_t i = 0; i < book.size(); ++i)
            if (json::integerValue(book[i], "id") == id) {
                book.erase(i);
                return true;
            }
        return false;
    }

private:
    Json& bookOf(const std::string& account)
    {
        auto found = m_books.find(account);
        // A sample that is not an array starts an empty book. The reference returned stays good
        // when other accounts are added, since a map does not move its values.
        if (found == m_books.end())
            found = m_books.emplace(account, m_sample.is_array() ? m_sample : Json::array()).first;
        return found->second;
    }
    // Stores the request's own fields; a new default takes the mark from the others.
    bool keep(Json& book, Json record, bool appended)
    {
        // Just these ten keys are stored, so account and other request fields stay out of the
        // book. A modify replaces the whole record with them and merges nothing from the old one.
        Json kept = Json::object();
        for (const char* key : { "id", "name", "phone", "mobile", "province", "city", "county", "street", "isDefault", "isDeleted" })
            kept[key] = json::member(record, key);
        const long long id = json::integerValue(kept, "id");
        // With address 5 as the default, saving address 6 with isDefault 0 sets 5 to 1; comparing
        // the ids spares the stored record that is being saved.
        if (json::integerValue(kept, "isDefault") == 0)
            for (auto& other : book)
                if (json::integerValue(other, "id") != id)
                    other["isDefault"] = 1;
        if (appended) {
            book.push_back(std::move(kept));
            return true;
        }
        for (auto& other : book)
            if (json::integerValue(other, "id") == id) {
                other = std::move(kept);
                return true;
            }
        // Reached by a modify whose id is not in the book; install answers it with result 1.
        return false;
    }

    Json m_sample;
    std::mutex m_mutex;
    std::map<std::string, Json> m_books;
    long long m_lastId { 600 };
};

Answer envelopeOf(bool done, const char* failInfo, Json resultInfo = nullptr)
{
    if (done)
        return Answer::envelope(sampleOrderAnswer(std::move(resultInfo)));
    return Answer::envelope({ { "result", 1 }, { "failInfo", failInfo } });
}

}

bool SampleOrders::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "orders.json");
    if (!data || !data->is_object())
        return false;
    m_data = std::move(*data);
    return true;
}

Json SampleOrders::formValues(const std::string& form)
{
    Json values = Json::object();
    // Splitting comes before decoding, so an encoded & or = stays inside its value: "a=1%262&b"
    // gives a the text "1&2", and b is dropped for want of an equals sign. A repeated key keeps
    // its last value.
    for (const auto& item : split(form, "&")) {
        const auto equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        values[percentDecode(item.substr(0, equals))] = percentDecode(item.substr(equals + 1));
    }
    return values;
}

std::optional<Json> SampleOrders::decryptChargeBody(const std::string& body)
{
    auto cipher = base64Decode(body);
    if (!cipher)
        return std::nullopt;
    // The key and IV are read from the settings on each call, so a test that changes them affects
    // the next charge request.
    auto plain = Aes128Cbc::decrypt(*cipher, Aes128Cbc::blockFromText(Settings::value(SettingKey::requestBodyKey)),
        Aes128Cbc::blockFromText(Settings::value(SettingKey::requestBodyIv)));
    if (!plain.ok())
        return std::nullopt;
    Json parameters = json::parse(std::string(plain.data.begin(), plain.data.end()));
    if (!parameters.is_object())
        return std::nullopt;
    return parameters;
}

void SampleOrders::install(FakeSchoolServer& server) const
{
    const Json data = m_data;
    // The four address handlers share one set of books, so an added address shows in later
    // queries, and the books live as long as a handler holds them.
    auto books = std::make_shared<AddressBooks>(json::member(data, "addresses"));
    server.respond("POST", "app/scoreShop/addressCrud/query", [books](const Request& request) {
        const Json body = request.json();
        const std::string account = json::text(body, "account");
        // The mere presence of isDefault, whatever its value, asks for the defaults, which come
        // unpaged.
        if (body.contains("isDefault"))
            return Answer::envelope(sampleOrderAnswer(books->defaults(account)));
        return Answer::envelope(sampleOrderAnswer(books->page(account, json::integerValue(body, "pageNo"))));
    });
    server.respond("POST", "app/scoreShop/addressCrud/add", [books](const Request& request) {
        const Json body = request.json();
        return Answer::envelope(sampleOrderAnswer(books->add(json::text(body, "account"), body)));
    });
    server.respond("POST", "app/scoreShop/addressCrud/modify", [books](const Request& request) {
        const Json body = request.json();
        return envelopeOf(books->modify(json::text(body, "account"), body), "地址不存在");
    });
    server.respond("POST", "app/scoreShop/addressCrud/delete", [books](const Request& request) {
        const Json body = request.json();
        return envelopeOf(books->remove(json::text(body, "account"), json::integerValue(body, "id")), "地址不存在");
    });
    server.respond("POST", "app/scoreShop/queryAddressAreaInfo", [data](const Request& request) {
        const Json form = formValues(request.query);
        const std::string type = json::text(form, "queryType");
        const std::string parent = json::text(form, "queryParam");
        // Type "1" ignores the parent, "2" looks up the cities under it, and any other type the
        // counties. Where no array is found, the answer is an empty list.
        const Json& names = type == "1" ? json::member(data, "provinces")
            : type == "2"               ? json::member(json::member(data, "cities"), parent)
                                        : json::member(json::member(data, "counties"), parent);
        return Answer::envelope(sampleOrderAnswer(names.is_array() ? names : Json::array()));
    });
    server.answer("POST", "app/openRegister/queryCity", Answer::envelope(sampleOrderAnswer(json::member(data, "cityGroups"))));
    // The count is shared so that copies of the handler number from one sequence, and atomic so
    // that simultaneous requests get different numbers.
    auto charges = std::make_shared<std::atomic<int>>(0);
    server.respond("POST", "app/pay/certificate/new", [charges](const Request& request) {
        auto parameters = decryptChargeBody(request.body);
        if (!parameters)
            return Answer::envelope({ { "result", 1 }, { "failInfo", "支付信息无效" } });
        // A body that cannot be read uses up no number; the first good one gets the id
        // "ch_sample_1".
        const int number = ++*charges;
        return Answer::envelope(sampleOrderAnswer({ { "id", "ch_sample_" + std::to_string(number) }, { "object", "charge" },
            { "channel", json::member(*parameters, "channel") }, { "amount", json::member(*parameters, "amount") },
            { "subject", json::member(*parameters, "subject") }, { "credential", { { "orderInfo", "sample%2Fcharge%2F" + std::to_string(number) } } } }));
    });
    server.answer("POST", "app/creditMall/orderCreate", Answer::envelope(sampleOrderAnswer(json::member(data, "mallOrderId"))));
    server.answer("POST", "app/action/saveRecommendProduct", Answer::envelope(sampleOrderAnswer(nullptr)));
    // The service packages: the purchase window opens today and ends a year on.
    server.respond("POST", "app/customServer/packageDetail", [data](const Request& request) {
        // A product of its own in "packageDetails" (by product id), the video service otherwise.
        const std::string product = json::text(formValues(request.body), "productId");
        const Json& own = json::member(json::member(data, "packageDetails"), product);
        Json detail = own.is_object() ? own : json::member(data, "packageDetail");
        // Just a detail that already has an orderTime object gets new dates; one without it stays
        // without.
        if (detail.is_object() && json::member(detail, "orderTime").is_object()) {
            // The dates are worked out per request and not at install, so the window is open on
            // whatever day the test runs.
            const Date today = Date::now();
            const DateFormatter day("yyyy-MM-dd");
            detail["orderTime"] = { { "nowTime", day.stringFromDate(today) }, { "minTime", day.stringFromDate(today) },
                { "maxTime", day.stringFromDate(Calendar().addingMonths(13, today)) } };
        }
        return Answer::envelope(sampleOrderAnswer(detail));
    });
    // This answer is fixed at install and does not depend on the order asked for.
    server.answer("POST", "app/creditMall/myOrderDetail", Answer::envelope(sampleOrderAnswer(json::member(data, "mallOrderDetail"))));
    server.answer("POST", "app/creditMall/saveOrderAddress", Answer::envelope(sampleOrderAnswer(nullptr)));
    server.answer("POST", "app/creditMall/timeOrderCreate", Answer::envelope(sampleOrderAnswer(json::member(data, "timeOrderId"))));
}

}
