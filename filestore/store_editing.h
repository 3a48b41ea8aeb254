#pragma once
// The editing actions of the stored-files list, as functions: posting a new
// stored file with its content, changing its data, replacing its content, and
// deleting it. Each shows its own messages through the message port (and asks
// its questions there) and answers whether it did what it was asked.

#include "filestore/store_context.h"

namespace kovra {

// Checks the record as the posting window does, inserts it, announces it when
// a generator is given and the record has a subject, then uploads its content
// and releases it. The record (without content) joins the block. True when
// the record and its content are both on the server; a failed upload leaves
// the record there without content (the user is told).
bool PostStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record);

// Checks and writes the changed data of a stored file; its key and content
// file stay as they were.
bool ChangeStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record);

// "Alterar Upload": record holds the changed data and the new content (with
// its extension). The key stays (messages link to it); the new content goes
// to the server under a content name of its own first; only when it is there
// is the record written naming it, and only then is the previous content file
// deleted. Any failure on the way leaves the stored file as it was.
bool ChangeUploadStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record);

// Asks, then deletes the content file and the record; a content file that
// could not be deleted (and still exists) keeps the record.
bool DeleteStoredFile(const StoreEditing& editing, const tRegQdArquivosDiversosStore& record);

// "Gerar Anúncio": posts (again, when the user confirms) the announcement of
// a stored file and writes its announcement fields.
bool GenerateAnnouncement(const StoreEditing& editing, tRegQdArquivosDiversosStore& record);

}  // namespace kovra
