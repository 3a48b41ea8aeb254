/*
 * Builds real dialogs with sample texts, grabs each one into a PNG and collects the paths that
 * were written. Both public functions hand their forms to Save, which adds a path only after a
 * successful write, so a picture that fails is simply absent from the result. The target folder
 * has to exist already, since nothing here creates it.
 */
#include "uikit/kit_screenshots.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "foundation/text_rules.h"
#include "uikit/define_padrao_cor_form.h"
#include "uikit/qt_text.h"
#include "uikit/qv_mensagens.h"

namespace kovra {

namespace {

bool Save(QWidget& window, const QDir& dir, const QString& name, QStringList& written) {
    // Running the event loop after show lets layout and resize events settle, so the grab has the
    // final sizes.
    window.show();
    QApplication::processEvents();
    const QString file = dir.filePath(name);
    const bool saved = window.grab().save(file, "PNG");
    window.hide();
    if (saved) written << file;
    return saved;
}

// Texts are cp1252 bytes. A hex escape swallows following hex digits, so an accent before a letter
// from a to f needs the literal split.
QString SampleText(char kind) {
    switch (kind) {
        case 'W':
            return ToQString("Aten\xE7\xE3o: a conversa est\xE1 sendo usada por outro usu\xE1rio.");
        case 'I':
            return ToQString("Arquivo gravado com sucesso.");
        case 'C':
            return ToQString("Confirma a exclus\xE3o da conversa selecionada ?");
        default:
            return ToQString(
                "Falha na conex\xE3o com o servidor de dados.\r"
                "Verifique o endere\xE7o e a porta do servidor.");
    }
}

}  // namespace

QStringList SaveMessageDialogScreenshots(const QString& dir) {
    QStringList written;
    const QDir folder(dir);
    for (char kind : {'W', 'I', 'C', 'E'}) {
        for (int set = 0; set < kMessageButtonSets; ++set) {
            TqvMensagensForm form(kind, SampleText(kind), set, false);
            Save(form, folder,
                 QStringLiteral("qvMensagens_%1_%2.png").arg(QLatin1Char(kind)).arg(set), written);
        }
        // With 3 button sets this would give 4 x 3 plain pictures, 3 highlighted ones and the long
        // one: 16 files.
        if (kind == 'I') continue;  // good news is never highlighted
        TqvMensagensForm alert(kind, SampleText(kind), 0, true);
        Save(alert, folder, QStringLiteral("qvMensagens_%1_0_destaque.png").arg(QLatin1Char(kind)),
             written);
    }
    QString longText;
    for (int line = 1; line <= 8; ++line) {
        longText += ToQString(
            "Linha de uma mensagem longa, que o di\xE1logo mostra inteira, "
            "crescendo para caber no texto.\r");
    }
    TqvMensagensForm longForm('E', longText, 0, false);
    Save(longForm, folder, QStringLiteral("qvMensagens_E_0_longo.png"), written);
    return written;
}

QStringList SavePatternDialogScreenshots(const QString& dir) {
    QStringList written;
    const QDir folder(dir);
    tObjPadraoCor patterns;  // never saved: the user's choice stays as it is
    for (const tRegPadraoCor& pattern : patterns.Patterns()) {
        patterns.SetCurrentId(pattern.Id);
        TDefinePadraoCorForm form(nullptr, patterns);
        QString name = ToQString(NormalizeText(pattern.Name, true, false));
        // The id in the file name keeps patterns apart even if their shortened names coincide.
        name.remove(QLatin1Char(' '));
        Save(form, folder,
             QStringLiteral("TDefinePadraoCorForm_%1_%2.png").arg(pattern.Id).arg(name), written);
    }
    return written;
}

}  // namespace kovra
