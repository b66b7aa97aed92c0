#pragma once

class HttpServer;
class Router;
struct EventServices;

// /events/{uuid}/card-videos (covers) and /events/upload-description-image: multipart uploads.
void addCardMediaRoutes(Router &router, const EventServices &services);
// /media/{id}: the uploaded bytes, for anyone holding the address (like a CDN link).
void addMediaPages(Router &router, const EventServices &services);
// /__sandbox/uploads/slow: reads every request's body at a given rate (0: at full speed).
void addUploadControlRoutes(Router &router, HttpServer &server);
