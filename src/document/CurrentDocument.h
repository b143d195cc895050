#pragma once
// The program's one document: the first document of ours that the application's templates
// hold, or null (no application, or no document open).
class CDtpDocument;
class CWinApp;

CDtpDocument* FindCurrentDocument(const CWinApp* pApp);
