#pragma once
// Structured damage to a good JSON text, as an editor, a bad merge or a cut-off download leaves it: a number
// beyond the float or double range, a value of another type, a dropped or repeated key, nesting past any
// reader's need, a subtree copied to the wrong place, a text cut short. The same seed gives the same cases on
// every machine.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestmoor::fuzz {

using OrderedJson = nlohmann::ordered_json;

class JsonMutator {
public:
    explicit JsonMutator(std::uint32_t seed) : m_rng(seed) {}

    // The text with one to three faults; 'what' says which, for the failure message of a case.
    std::string Mutate(const std::string& good, std::string& what) {
        what.clear();
        if (Chance(8)) return Truncate(good, what);
        OrderedJson doc = OrderedJson::parse(good);
        m_placeholders.clear();
        const int faults = 1 + int(Below(3));
        for (int i = 0; i < faults; ++i)
            MutateOnce(doc, what);
        std::string text = doc.dump();
        for (const auto& [mark, replacement] : m_placeholders)
            if (auto p = text.find(mark); p != std::string::npos) text.replace(p, mark.size(), replacement);
        if (Chance(10)) return Truncate(text, what);
        return text;
    }

    std::uint64_t Below(std::uint64_t n) {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(m_rng);
    }
    bool Chance(int oneIn) { return Below(std::uint64_t(oneIn)) == 0; }

private:
    void Collect(OrderedJson& j, std::vector<OrderedJson*>& all) {
        all.push_back(&j);
        if (j.is_structured())
            for (auto& child : j)
                Collect(child, all);
    }

    // A placeholder string whose quoted form the dump turns into raw text afterwards.
    OrderedJson Raw(std::string text) {
        std::string mark = "@@raw" + std::to_string(m_placeholders.size()) + "@@";
        m_placeholders.push_back({"\"" + mark + "\"", std::move(text)});
        return mark;
    }

    OrderedJson OtherValue() {
        switch (Below(24)) {
        case 0:
            return nullptr;
        case 1:
            return true;
        case 2:
            return 0;
        case 3:
            return -1;
        case 4:
            return 0.5;
        case 5:
            return -0.0;
        case 6:
            return 3.4e38; // still a float
        case 7:
            return 1e39; // past the float range
        case 8:
            return -1e39;
        case 9:
            return 1e300;
        case 10:
            return 2147483648LL;
        case 11:
            return -2147483649LL;
        case 12:
            return INT64_MIN;
        case 13:
            return UINT64_MAX;
        case 14:
            return "";
        case 15:
            return "x";
        case 16:
            return "../../outside.json";
        case 17:
            return OrderedJson::array();
        case 18:
            return OrderedJson::object();
        case 19:
            return OrderedJson::array({1, 2, 3});
        case 20:
            return OrderedJson::array({0.1, 1e39, 3});
        case 21:
            return Raw(Below(2) ? "1e309" : "-1e400"); // past the double range
        case 22:
            return Raw("1e-400"); // below the smallest double: reads as 0
        default:
            return OrderedJson{{"type", "PlayerStats"}};
        }
    }

    std::string Nesting(std::size_t depth) {
        bool objects = Below(2) == 0;
        std::string open = objects ? "{\"k\":" : "[", close = objects ? "}" : "]";
        std::string text;
        text.reserve(depth * (open.size() + close.size()) + 1);
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        text += "0";
        for (std::size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    }

    void MutateOnce(OrderedJson& doc, std::string& what) {
        std::vector<OrderedJson*> all;
        Collect(doc, all);
        OrderedJson& node = *all[Below(all.size())];
        switch (Below(6)) {
        case 0: {
            OrderedJson v = OtherValue();
            what += "value " + node.dump().substr(0, 40) + " -> " + v.dump() + "; ";
            node = std::move(v);
            break;
        }
        case 1:
            if (node.is_object() && !node.empty()) {
                auto it = std::next(node.begin(), std::ptrdiff_t(Below(node.size())));
                what += "drop '" + it.key() + "'; ";
                node.erase(it);
            }
            break;
        case 2:
            if (node.is_object() && !node.empty()) {
                // The library's objects refuse a second key of a name; the dump gets it instead.
                auto it = std::next(node.begin(), std::ptrdiff_t(Below(node.size())));
                std::string key = it.key();
                std::string mark = "@@dup" + std::to_string(m_placeholders.size()) + "@@";
                node[mark] = OtherValue();
                m_placeholders.push_back({"\"" + mark + "\"", OrderedJson(key).dump()});
                what += "repeat '" + key + "'; ";
            }
            break;
        case 3: {
            const std::size_t depths[] = {32, 255, 257, 5000, 200000};
            std::size_t depth = depths[Below(std::size(depths))];
            what += "nest " + std::to_string(depth) + "; ";
            node = Raw(Nesting(depth));
            break;
        }
        case 4: {
            OrderedJson copy = *all[Below(all.size())];
            what += "copy a subtree; ";
            node = std::move(copy);
            break;
        }
        default:
            if (node.is_array() && !node.empty()) {
                what += "drop an element; ";
                node.erase(node.begin() + std::ptrdiff_t(Below(node.size())));
            } else if (node.is_array() || node.is_object()) {
                what += "empty a container; ";
                node.clear();
            }
            break;
        }
    }

    std::string Truncate(const std::string& text, std::string& what) {
        std::size_t at = text.empty() ? 0 : std::size_t(Below(text.size()));
        what += "cut at " + std::to_string(at) + "; ";
        return text.substr(0, at);
    }

    std::mt19937 m_rng;
    std::vector<std::pair<std::string, std::string>> m_placeholders; // quoted mark, raw text
};

} // namespace kestmoor::fuzz
