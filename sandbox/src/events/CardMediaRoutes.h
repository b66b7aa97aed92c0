#pragma once

class Router;
struct EventServices;

// /events/{uuid}/card-videos (covers) and /events/upload-description-image: multipart uploads.
void addCardMediaRoutes(Router &router, const EventServices &services);
// /media/{id}: the uploaded bytes, for anyone holding the address (like a CDN link).
void addMediaPages(Router &router, const EventServices &services);
