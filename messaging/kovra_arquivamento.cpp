#include "messaging/kovra_arquivamento.h"

#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "foundation/message_port.h"
#include "foundation/user_gate.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_caminhos.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_visualizacao_mensagens.h"
#include "messaging/progress_window.h"

namespace kovra {

namespace {

struct FileCopy {
    std::string Source;
    std::string Destination;
    // An attachment may be empty; a table file never is.
    bool MayBeEmpty = false;
};

void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += "\r";
    text += line;
}

// Reads the whole file into memory and writes it to its destination. The
// first failure is noted and ends the copies.
bool CopyAll(TCD& client, const std::vector<FileCopy>& copies, ProgressWindowScope& progress,
             std::string& report) {
    for (const FileCopy& copy : copies) {
        progress.AddLine("Copiando Arquivo (" + copy.Source + ")");
        std::string bytes;
        const bool read = client.ReadFileToStream(copy.Source, bytes, progress.Bar()) ||
                          (copy.MayBeEmpty && bytes.empty());
        if (!read) {
            AddLine(report, "Falha ao carregar arquivo Fonte (" + copy.Source + ")");
            return false;
        }
        if (!client.WriteStreamToFile(copy.Destination, bytes, progress.Bar())) {
            AddLine(report, "Falha ao gravar arquivo Destino (" + copy.Destination + ")");
            return false;
        }
    }
    return true;
}

// The attachments of every message, from the active messaging data folder to
// the archived one. Entries whose file never reached the server are skipped.
std::vector<FileCopy> AttachmentCopies(TCD& client, tBlocoRegKovraMensagemIndividual& messages,
                                       const std::string& archiveDataFolder) {
    std::vector<FileCopy> copies;
    for (int32_t i = 0; i < messages.Count(); ++i) {
        tBlocoRegKovraAnexos& attachments = messages.Message(i)->Attachments;
        for (int32_t a = 0; a < attachments.Count(); ++a) {
            const std::string source = attachments.ServerFileName(a, true);
            if (!client.ServerFileExists(source)) continue;
            copies.push_back({source,
                              archiveDataFolder + "\\" +
                                  std::string(tBlocoRegKovraAnexos::kSubFolder) + "\\" +
                                  attachments.ServerFileName(a, false),
                              attachments.Entry(a).Size == 0});
        }
    }
    return copies;
}

struct ArchiveFiles {
    FileCopy Record;  // the conversation's record, named by the data server
    FileCopy Messages;
    FileCopy Readings;
    std::vector<FileCopy> Attachments;
};

// The conversation's record goes last: the data server takes a record file in
// the archive folder into the archive table, so a copy that fails before it
// leaves the conversation in the active section only, not in both.
bool CopyToArchive(tKovraSecaoConversas& section, const ArchiveFiles& files, ProgressWindow* window,
                   std::string& report) {
    TCD& client = section.Active->Client();
    const std::string archiveFolder = section.ArchiveFolder();
    client.CreateFolder(archiveFolder);
    ProgressWindowScope progress(window, "Arquivamento");
    if (!CopyAll(client, {files.Messages, files.Readings}, progress, report)) return false;
    if (!files.Attachments.empty()) {
        client.CreateFolder(section.Folder + "\\" + std::string(tBlocoRegKovraAnexos::kSubFolder));
        if (!CopyAll(client, files.Attachments, progress, report)) return false;
    }
    return CopyAll(client, {files.Record}, progress, report);
}

void RemoveActiveFiles(TCD& client, const ArchiveFiles& files, std::string& report) {
    // The report is empty here: the copies and the record's deletion succeeded.
    if (!client.DeleteServerFile(files.Messages.Source)) {
        report +=
            "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel excluir as \"mensagens\" ap\xF3s o "
            "arquivamento\r";
    }
    if (!client.DeleteServerFile(files.Readings.Source)) {
        report +=
            "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel excluir as \"visualiza\xE7\xF5"
            "es\" ap\xF3s o arquivamento";
    }
    bool attachmentsRemoved = true;
    for (const FileCopy& copy : files.Attachments)
        attachmentsRemoved = client.DeleteServerFile(copy.Source) && attachmentsRemoved;
    if (!attachmentsRemoved) {
        AddLine(report,
                "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel excluir os \"anexos\" ap\xF3s o "
                "arquivamento");
    }
}

// Steps after the checks, with the lock held; answers whether the active
// record was deleted.
bool Archive(tKovraSecaoConversas& section, tRegKovraConversa conversation,
             tBlocoRegKovraMensagemIndividual& messages, ProgressWindow* window,
             std::string& report) {
    tBlocoRegKovraConversa& table = *section.Active;
    TCD& client = table.Client();
    conversation.MessageCount = messages.Status.RecordCount;
    if (!table.WriteConversation(conversation, false)) {
        AddLine(report,
                "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel salvar os dados de acesso as "
                "mensagens antes do arquivamento.");
        return false;
    }
    if (!AskConfirmation("Confirma Arquivamento ?")) return false;
    // The attachments to move are those of the messages loaded here: every
    // message must be in, or some attachments would stay behind where the
    // archived conversation no longer looks for them.
    if (!messages.Load(true) || messages.Count() != messages.Status.RecordCount) {
        AddLine(report,
                "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel carregar as mensagens antes do "
                "arquivamento.");
        return false;
    }
    tBlocoRegKovraVisualizacaoMensagens readings(&client);
    readings.SetFolder(messages.Folder());
    readings.SetConversationKey(conversation.Key);
    const std::string archiveFolder = section.ArchiveFolder() + "\\";
    auto toArchive = [&](const std::string& source) {
        return FileCopy{source, archiveFolder + NameOfFile(source), false};
    };
    ArchiveFiles files;
    files.Record = toArchive(table.RecordFileName(conversation.Handle));
    files.Messages = toArchive(messages.RecordFileName(0));
    files.Readings = toArchive(readings.FileName);
    files.Attachments = AttachmentCopies(client, messages, section.Folder);
    if (!CopyToArchive(section, files, window, report)) return false;
    if (!table.DeleteConversation(conversation.Handle)) {
        AddLine(report,
                "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel excluir os dados do t\xF3pico "
                "ap\xF3s o arquivamento.");
        return false;
    }
    // The message table goes with its file; the lock stays until the end.
    messages.Close();
    RemoveActiveFiles(client, files, report);
    return true;
}

}  // namespace

bool ArchiveConversation(tKovraSecaoConversas& section, const tKovraUsuarioLogado& user,
                         const tRegKovraConversa& conversation, ProgressWindow* window) {
    if (!RequireLoggedUser(user.IsLoggedIn())) return false;
    if (!user.MayArchive) return false;
    tBlocoRegKovraConversa& table = *section.Active;
    tBlocoRegKovraConversaLock& locks = *section.ActiveLock;
    if (locks.IsLocked(conversation.Key)) {
        ShowInformation(kConversationInMaintenance);
        return false;
    }
    tBlocoRegKovraMensagemIndividual messages(&table.Client());
    messages.SetConversationKey(conversation.Key);
    messages.SetFolder(table.FileName);
    if (!messages.OpenMessages(true, false)) {
        ShowInformation(
            "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel estabelecer se t\xF3pico pode ser "
            "arquivado.");
        return false;
    }
    if (messages.Status.RecordCount == 0) {
        ShowInformation("T\xF3pico n\xE3o possui mensagens postadas.");
        return false;
    }
    std::string report;
    bool deleted = false;
    {
        const ConversationLock lock(locks, conversation.Key);
        if (!lock.Taken()) {
            report = kNoExclusiveAccess;
        } else if (messages.ClientCount() >= 2) {
            report = kConversationInUse;
        } else {
            deleted = Archive(section, conversation, messages, window, report);
        }
    }
    messages.Close();
    if (!report.empty()) ShowInformation(report);
    return deleted;
}

}  // namespace kovra
