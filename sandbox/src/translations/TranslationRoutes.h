#pragma once

class Router;
class TranslationStore;

// /mobile/translations and /mobile/translations/{locale}: public, conditional on the version.
void addTranslationRoutes(Router &router, const TranslationStore &store);
// /__sandbox/translations/{locale}: tests publish or withdraw a table.
void addTranslationControlRoutes(Router &router, const TranslationStore &store);
