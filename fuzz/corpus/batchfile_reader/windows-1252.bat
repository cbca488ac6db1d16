"C:\Tools\Doc\Parchwise.exe" --project="Café" --o="C:\Résumé" 
