#include "messaging/section_counts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "dataclient/record_block_batch.h"
#include "dataclient/tcd.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra {

bool ReadMessageCounts(tRegKovraConversa& row, std::string_view conversationTableFile,
                       TCD* client) {
    tBlocoRegKovraMensagemIndividual messages(client);
    messages.SetConversationKey(row.Key);
    messages.SetFolder(conversationTableFile);
    if (!messages.OpenMessages(true, true)) return false;
    for (int32_t i = 0; i < messages.Count(); ++i) {
        const tKovraMensagemIndividual* message = messages.Message(i);
        if (message != nullptr && message->When > row.LastMessage) row.LastMessage = message->When;
    }
    row.MessageCount = messages.Status.RecordCount;
    messages.Close();
    return true;
}

bool CountSeenMessages(tRegKovraConversa& row, std::string_view conversationTableFile, bool shared,
                       std::string_view userKey, TCD* client) {
    tBlocoRegKovraMensagemIndividual messages(client);
    messages.SetConversationKey(row.Key);
    messages.SetFolder(conversationTableFile);
    tBlocoRegKovraVisualizacaoMensagens readings(client);
    readings.SetFolder(messages.Folder());
    readings.SetConversationKey(row.Key);
    if (!readings.OpenReadings(true, shared)) return false;
    row.SeenCount =
        shared ? readings.CountSeenByAnyone() : readings.CountUserViewsOnServer(userKey);
    readings.Close();
    return true;
}

namespace {

// The counts of a group of rows: the tables of each row, opened, loaded and
// counted together.
void CountGroup(std::span<tRegKovraConversa> rows, std::string_view conversationTableFile,
                bool shared, std::string_view userKey, TCD& client) {
    const size_t n = rows.size();
    std::vector<std::unique_ptr<tBlocoRegKovraMensagemIndividual>> messages;
    std::vector<std::unique_ptr<tBlocoRegKovraVisualizacaoMensagens>> readings;
    std::vector<tBlocoRegClienteBC*> tables;  // the messages of each row, then its readings
    for (size_t i = 0; i < n; ++i) {
        auto& message =
            messages.emplace_back(std::make_unique<tBlocoRegKovraMensagemIndividual>(&client));
        message->SetConversationKey(rows[i].Key);
        message->SetFolder(conversationTableFile);
        auto& reading =
            readings.emplace_back(std::make_unique<tBlocoRegKovraVisualizacaoMensagens>(&client));
        reading->SetFolder(message->Folder());
        reading->SetConversationKey(rows[i].Key);
    }
    for (auto& message : messages)
        tables.push_back(message.get());
    for (auto& reading : readings)
        tables.push_back(reading.get());
    const std::span<tBlocoRegClienteBC* const> readingTables(tables.data() + n, n);

    // Both tables of every row as OpenMessages and OpenReadings open them
    // read-only (the same flags), then loaded: the messages always, the
    // readings in the shared mode.
    OpenFlags readOnly;
    readOnly.FlagA = true;
    readOnly.FlagD = true;
    std::vector<bool> entered;
    OpenTables(client, tables, readOnly, false, entered);
    std::vector<tBlocoRegClienteBC*> toLoad(tables.size(), nullptr);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (entered[i] && (i < n || shared)) toLoad[i] = tables[i];
    }
    std::vector<bool> loaded;
    LoadTables(client, toLoad, loaded);
    std::vector<tBlocoRegClienteBC*> toSelect(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const bool opened = entered[n + i] && (!shared || loaded[n + i]);
        if (opened) toSelect[i] = readingTables[i];
    }
    std::vector<bool> selected;
    SelectIndexes(client, toSelect, true, selected);
    std::vector<int32_t> seenOnServer(n, 0);
    if (!shared) {
        std::vector<tBlocoRegClienteBC*> toCount(n, nullptr);
        for (size_t i = 0; i < n; ++i) {
            if (selected[i]) toCount[i] = readingTables[i];
        }
        CountKeysOf(client, toCount, "USR" + Trim(userKey), true, seenOnServer);
    }
    for (size_t i = 0; i < n; ++i) {
        tRegKovraConversa& row = rows[i];
        if (entered[i] && loaded[i]) {
            const tBlocoRegKovraMensagemIndividual& block = *messages[i];
            for (int32_t m = 0; m < block.Count(); ++m) {
                const tKovraMensagemIndividual* message = block.Message(m);
                if (message != nullptr && message->When > row.LastMessage) {
                    row.LastMessage = message->When;
                }
            }
            row.MessageCount = block.Status.RecordCount;
        }
        if (selected[i]) {
            row.SeenCount = shared ? readings[i]->CountSeenByAnyone() : seenOnServer[i];
        }
    }
    CloseTables(client, tables);
}

}  // namespace

void ReadAllCounts(std::span<tRegKovraConversa> rows, std::string_view conversationTableFile,
                   bool shared, std::string_view userKey, TCD& client,
                   const std::function<void(size_t done)>& counted) {
    // Each row sends two requests per phase.
    const size_t group = std::max<size_t>(1, client.RequestsInFlight() / 2);
    for (size_t first = 0; first < rows.size(); first += group) {
        const size_t count = std::min(group, rows.size() - first);
        CountGroup(rows.subspan(first, count), conversationTableFile, shared, userKey, client);
        if (counted) counted(first + count);
    }
}

}  // namespace kovra
