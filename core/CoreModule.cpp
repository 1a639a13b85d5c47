// Game components are added folder by folder.
