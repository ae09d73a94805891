// ScreenArgs: what a screen of another subsystem is made with: its values as JSON, the opener as a
// weak reference to the protocol through which the screen answers it, and shared records as strong
// references to their class. The opener and records are wrapped and unwrapped with a type check: a
// screen asking for a protocol or record it was not given gets none and works without it.
//
//     ScreenArgs args(Json { { "type", 2 } });
//     args.setOpener<CouponChooserDelegate>(weak_from_this());
//     args.setRecord(order);
//     ...
//     if (auto opener = args.opener<CouponChooserDelegate>().lock()) opener->couponChosen(coupon);
//     std::shared_ptr<OrderRecord> shared = args.record<OrderRecord>();
#pragma once

#include <nlohmann/json.hpp>

#include <any>
#include <map>
#include <memory>
#include <typeindex>

namespace vorlo {

struct ScreenArgs {
    ScreenArgs() = default;
    ScreenArgs(nlohmann::json values) : values(std::move(values)) { }

    nlohmann::json values = nlohmann::json::object();

    template<class Protocol> void setOpener(std::weak_ptr<Protocol> opener) { m_opener = std::move(opener); }
    // The opener if it was given as `Protocol`; empty otherwise.
    template<class Protocol> std::weak_ptr<Protocol> opener() const
    {
        if (auto* weak = std::any_cast<std::weak_ptr<Protocol>>(&m_opener))
            return *weak;
        return {};
    }

    // One shared record per class.
    template<class Record> void setRecord(std::shared_ptr<Record> record) { m_records[typeid(Record)] = std::move(record); }
    template<class Record> std::shared_ptr<Record> record() const
    {
        auto found = m_records.find(typeid(Record));
        if (found == m_records.end())
            return nullptr;
        if (auto* record = std::any_cast<std::shared_ptr<Record>>(&found->second))
            return *record;
        return nullptr;
    }

private:
    std::any m_opener;
    std::map<std::type_index, std::any> m_records;
};

}
