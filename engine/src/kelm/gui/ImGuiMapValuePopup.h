#pragma once

#include <imgui.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Kelm
{

// A button that opens a popup listing, one button each, the non-empty pieces between separators of
// the value stored under `key`; the piece pressed is returned (and closes the popup). A key with no
// value shows an empty popup. An empty separator lists the whole value as one piece.
template <typename Key, typename Value>
std::optional<Value> select_value_from_MapKey_using_ImGuiPopup(const std::string& buttonLabel, const Key& key,
                                                               std::string_view separator,
                                                               const std::map<Key, Value>& values)
{
    const std::string popupId = buttonLabel + "##select_value_from_MapKey_using_ImGuiPopup";
    if (ImGui::Button(buttonLabel.c_str()))
        ImGui::OpenPopup(popupId.c_str());
    std::optional<Value> chosen;
    if (!ImGui::BeginPopup(popupId.c_str()))
        return chosen;
    if (const auto found = values.find(key); found != values.end())
    {
        std::string_view rest = found->second;
        for (int index = 0;; ++index)
        {
            const std::size_t end = separator.empty() ? std::string_view::npos : rest.find(separator);
            const std::string piece(rest.substr(0, end));
            if (!piece.empty())
            {
                ImGui::PushID(index);
                if (ImGui::Button(piece.c_str()))
                {
                    chosen = Value(piece);
                    ImGui::CloseCurrentPopup();
                }
                ImGui::PopID();
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + separator.size());
        }
    }
    ImGui::EndPopup();
    return chosen;
}

} // namespace Kelm
